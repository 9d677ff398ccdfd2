"""Phone-call missions in the Game scene: the mission manager and its five story missions, the
ringing phone, the offer window, the goal counter and the cutscene camera."""
from scene_kit import bind, button, find, full_rect, image, rect, text, window

MM = "MissionManager"

# Story order. Mission 0 is a collect mission whose pickups lie in front of the spawn point, so
# the first call can be played to a win at once.
MISSIONS = [
    {"mission": "MissionLostPackages", "missionObject": "MissionSiteLostPackages"},
    {"mission": "MissionStreetSweep", "missionObject": "MissionSiteStreetSweep", "hasCutScene": True,
     "cutSceneTimeOut": 5},
    {"mission": "MissionAlleyStash", "missionObject": "MissionSiteAlleyStash"},
    {"mission": "MissionGangWar", "missionObject": "MissionSiteGangWar", "hasCutScene": True, "cutSceneTimeOut": 5},
    {"mission": "MissionBossHunt", "missionObject": "MissionSiteBossHunt"},
]

GREETINGS = ["Hey, you got a minute?", "I have a job for you.", "Listen carefully, hero.",
             "Are you near the city centre?", "I need your help, fast."]


def mission_entry(m):
    entry = {"hasCutScene": False, "cutSceneTimeOut": 0, "hasStartEvent": True, "hasEndEvent": True, **m}
    # The goal counter shows while the mission runs; the manager hides it when the goal is reached.
    entry["onMissionStart"] = [bind("HUD/MissionHUD", "GameObject.SetActive", True)]
    entry["onMissionEnd"] = [bind("HUD/MissionHUD", "GameObject.SetActive", False)]
    return entry


def phone():
    # Top right, left of the pause button and of a phone's right-thumb column: clear of the hero
    # however the phone is held, and of the route read-out at the top centre.
    return {"name": "PhonePopUp", "active": False,
            "components": [rect([1, 1], [-250, -160], [460, 360]), image("Panel"),
                           {"type": "AudioSource", "clip": "PhoneRing", "loop": True, "playOnAwake": True,
                            "volume": 0.6},
                           {"type": "RandomGreetingMsg", "txtMsg": "HUD/PhonePopUp/TxtGreeting",
                            "greetingMsg": GREETINGS}],
            "children": [
                {"name": "CallerIcon", "components": [rect([0.5, 1], [0, -20], [100, 100]), image("CallerFemale1")]},
                {"name": "TxtTitle", "components": [rect([0.5, 1], [0, -130], [420, 48]),
                                                    text("", 36, "#FFD23F", minFontSize=26)]},
                {"name": "TxtGreeting", "components": [rect([0.5, 1], [0, -182], [420, 64]),
                                                       text("", 26, minFontSize=20)]},
                button("BtnAnswer", [0.5, 0], [-105, 50], [190, 70], "ButtonGreen", "Answer",
                       [bind(MM, "MissionManager.AcceptCall")]),
                button("BtnDecline", [0.5, 0], [105, 50], [190, 70], "ButtonRed", "Decline",
                       [bind(MM, "MissionManager.CloseMissionOfferWindow")]),
            ]}


def goal_hud():
    # Top centre, under the route arrow and its read-out: "Goal 03/03" reads as one line, the
    # count right-aligned against the slash and the goal left-aligned after it.
    return {"name": "MissionHUD", "active": False,
            "components": [rect([0.5, 1], [0, -160], [320, 90]), image("Panel")],
            "children": [
                {"name": "TxtGoal", "components": [rect([0.5, 0.5], [-90, 0], [100, 70], [0.5, 0.5]),
                                                   text("Goal", 30)]},
                {"name": "TxtCurrent", "components": [rect([0.5, 0.5], [10, 0], [80, 70], [0.5, 0.5]),
                                                      text("00", 44, "#7CFC8A", alignment=5)]},
                {"name": "TxtSlash", "components": [rect([0.5, 0.5], [65, 0], [30, 70], [0.5, 0.5]), text("/", 44)]},
                {"name": "TxtRequired", "components": [rect([0.5, 0.5], [120, 0], [80, 70], [0.5, 0.5]),
                                                       text("00", 44, alignment=3)]},
            ]}


def offer_window():
    w = "Windows/MissionOfferWindow"
    mid = [0.5, 0.5]
    return window("MissionOfferWindow", "Incoming Mission", "#FFD23F", [
        {"name": "TxtTitle", "components": [rect(mid, [0, 110], [700, 70]), text("", 48, minFontSize=32)]},
        # Descriptions wrap inside the panel, shrinking a little when a long one needs it.
        {"name": "TxtDescription", "components": [rect(mid, [0, -15], [700, 150]),
                                                  text("", 32, "#E8E8E8", minFontSize=24)]},
        button("BtnAccept", mid, [-170, -200], [320, 90], "ButtonGreen", "Accept",
               [bind(MM, "MissionManager.AcceptMission")]),
        # The window closes itself; the manager forgets the offer and schedules the next call.
        button("BtnDecline", mid, [170, -200], [320, 90], "ButtonRed", "Decline",
               [bind(w, "GameObject.SetActive", False), bind(MM, "MissionManager.CloseMissionOfferWindow")]),
    ])


def manager():
    return {"name": MM, "components": [{
        "type": "MissionManager",
        "missionData": [mission_entry(m) for m in MISSIONS],
        "minMaxTimeMissionOffer": [6, 12],
        "missionOfferWin": "Windows/MissionOfferWindow", "hudWin": "HUD/MissionHUD", "phonePopUp": "HUD/PhonePopUp",
        "txtTitle": "Windows/MissionOfferWindow/TxtTitle",
        "txtDescription": "Windows/MissionOfferWindow/TxtDescription",
        "txtPhoneTitle": "HUD/PhonePopUp/TxtTitle",
        "txtCurrentHud": "HUD/MissionHUD/TxtCurrent", "txtRequiredHud": "HUD/MissionHUD/TxtRequired",
        # The finished count ("03/03") stays up a moment; the whole HUD goes half a second later.
        "goalShownFor": 1.5,
        "eventCutSceneStart": "EventCutSceneStart", "eventCutSceneEnd": "EventCutSceneEnd",
        "charIcons": ["CallerFemale1", "CallerFemale2", "CallerMale1", "CallerMale2", "CallerMale3", "CallerMale4"],
        "imgIcon": "HUD/PhonePopUp/CallerIcon",
        "cutSceneCam": "CutsceneCamera"}]}


def cutscene_camera():
    # Takes over from the hero camera during cutscenes; the mission's virtual cameras drive it.
    return {"name": "CutsceneCamera", "tag": "MainCamera", "active": False,
            "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "AudioListener"},
                           {"type": "CameraBrain", "defaultBlend": 1.0}]}


def cutscene_handlers():
    def listen(event, show):
        return {"type": "GameEventListener", "gameEvent": event,
                "response": [bind("GameManager", "GameManager.ToggleCanvasHUD", show)]}
    # The HUD steps aside while a cutscene plays.
    return {"name": "CutsceneHandlers",
            "components": [listen("EventCutSceneStart", False), listen("EventCutSceneEnd", True)]}


def extend(objects):
    hud = find(objects, "HUD")
    hud["children"] += [goal_hud(), phone()]
    find(objects, "Windows")["children"].append(offer_window())
    # Continuing from the success screen also closes the finished mission (after NextLevel).
    cont = find(objects, "Windows/SuccessWindow/BtnContinue")
    click = next(c for c in cont["components"] if c["type"] == "Button")
    click["onClick"].append(bind(MM, "MissionManager.MissionComplete"))
    # The manager takes the main camera at creation, so it comes after the hero camera.
    objects += [cutscene_camera(), cutscene_handlers(), manager()]
