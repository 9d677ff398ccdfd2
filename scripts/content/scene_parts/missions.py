"""Phone-call missions in the Game scene: the mission manager and its five story missions, the
ringing phone, the offer window, the goal counter and the cutscene camera."""
from game_scene import bind, button, find, full_rect, image, rect, text, window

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
    return {"name": "PhonePopUp", "active": False,
            "components": [rect([1, 0.5], [-40, 90], [460, 400], [1, 0.5]), image("Panel"),
                           {"type": "AudioSource", "clip": "PhoneRing", "loop": True, "playOnAwake": True,
                            "volume": 0.6},
                           {"type": "RandomGreetingMsg", "txtMsg": "HUD/PhonePopUp/TxtGreeting",
                            "greetingMsg": GREETINGS}],
            "children": [
                {"name": "CallerIcon", "components": [rect([0.5, 1], [0, -75], [110, 110]), image("CallerFemale1")]},
                {"name": "TxtTitle", "components": [rect([0.5, 1], [0, -165], [420, 50]), text("", 38, "#FFD23F")]},
                {"name": "TxtGreeting", "components": [rect([0.5, 1], [0, -220], [420, 40]), text("", 26)]},
                button("BtnAnswer", [0.5, 0], [-105, 55], [190, 70], "ButtonGreen", "Answer",
                       [bind(MM, "MissionManager.AcceptCall")]),
                button("BtnDecline", [0.5, 0], [105, 55], [190, 70], "ButtonRed", "Decline",
                       [bind(MM, "MissionManager.CloseMissionOfferWindow")]),
            ]}


def goal_hud():
    return {"name": "MissionHUD", "active": False,
            "components": [rect([0.5, 1], [0, -60], [320, 90]), image("Panel")],
            "children": [
                {"name": "TxtGoal", "components": [rect([0, 0.5], [20, 0], [110, 70], [0, 0.5]), text("Goal", 30)]},
                {"name": "TxtCurrent", "components": [rect([0.5, 0.5], [20, 0], [80, 70]), text("00", 44, "#7CFC8A")]},
                {"name": "TxtSlash", "components": [rect([0.5, 0.5], [70, 0], [30, 70]), text("/", 44)]},
                {"name": "TxtRequired", "components": [rect([0.5, 0.5], [120, 0], [80, 70]), text("00", 44)]},
            ]}


def offer_window():
    w = "Windows/MissionOfferWindow"
    return window("MissionOfferWindow", "Incoming Mission", "#FFD23F", [
        {"name": "TxtTitle", "components": [rect([0.5, 0.5], [0, 130], [700, 80]), text("", 54)]},
        {"name": "TxtDescription", "components": [rect([0.5, 0.5], [0, 10], [700, 160]), text("", 32)]},
        button("BtnAccept", [0.5, 0.5], [-200, -190], [320, 90], "ButtonGreen", "Accept",
               [bind(MM, "MissionManager.AcceptMission")]),
        # The window closes itself; the manager forgets the offer and schedules the next call.
        button("BtnDecline", [0.5, 0.5], [200, -190], [320, 90], "ButtonRed", "Decline",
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
