"""Rewarded videos in the Game scene: the level screens' double cash, keep playing and skip level,
and the reward vehicles parked along the street east of the start, each with a giver around it.

Keep playing gets the hero up where he fell and the level carries on. Skip level is a win without
the win's pay-out: the hero gets up, the running mission is closed as done and the next one is
offered, as after a won level. The double-cash button appears with each success screen and goes
once used. The banner follows the game manager's banner object; an interstitial plays on continuing
after a win.
"""
from scene_kit import bind, button, find, rect, text

GM = "GameManager"
MID = [0.5, 0.5]
# (giver kind, x, z): cars on the north pavement of the z = 0 street, bikes on the south one.
CARS = [("car3", 20, 8), ("car4", 28, 8), ("car5", 36, 8)]
BIKES = [("bike3", 20, -8), ("bike4", 26, -8), ("bike5", 32, -8)]
KINDS = {"bike3": 0, "bike4": 1, "bike5": 2, "car3": 3, "car4": 4, "car5": 5}
CAR_PAINT = {"car3": "ParkedRed", "car4": "ParkedBlue", "car5": "ParkedYellow"}
BIKE_PAINT = {"bike3": "ParkedRed", "bike4": "ParkedWhite", "bike5": "ParkedGrey"}


def part(name, position, scale, material, mesh=0):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material]}]}


def giver(kind):
    # Wide enough to walk into from the pavement; anyone entering makes this the pending reward.
    return {"name": "Giver", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [5, 3, 6], "center": [0, 1.5, 0]},
        {"type": "RewardVehicleGiver", "CurrentVehicle": KINDS[kind]}]}


def display_car(kind, x, z):
    return {"name": f"Reward_{kind}", "position": [x, 0, z], "rotation": [0, 90, 0],
            "components": [{"type": "BoxCollider", "size": [1.8, 1.4, 4.2], "center": [0, 0.7, 0]}],
            "children": [part("Body", [0, 0.6, 0], [1.8, 0.7, 4.2], CAR_PAINT[kind]),
                         part("Cabin", [0, 1.22, -0.2], [1.6, 0.55, 2.2], "CarGlass"),
                         giver(kind)]}


def display_bike(kind, x, z):
    return {"name": f"Reward_{kind}", "position": [x, 0, z], "rotation": [0, 90, 0],
            "components": [{"type": "BoxCollider", "size": [0.6, 1.1, 2], "center": [0, 0.55, 0]}],
            "children": [part("Frame", [0, 0.65, 0], [0.3, 0.35, 1.5], BIKE_PAINT[kind]),
                         part("FrontWheel", [0, 0.33, 0.7], [0.66, 0.12, 0.66], "CarGlass", mesh=3),
                         part("RearWheel", [0, 0.33, -0.7], [0.66, 0.12, 0.66], "CarGlass", mesh=3),
                         giver(kind)]}


def offer_window():
    return {"name": "RewardVehicleWindow", "active": False,
            "components": [rect(MID, [0, 0], [800, 420]), {"type": "Image", "sprite": "Panel"},
                           {"type": "WindowShortcuts", "acceptButton": "Windows/RewardVehicleWindow/BtnWatch",
                            "declineButton": "Windows/RewardVehicleWindow/BtnClose"}],
            "children": [
                {"name": "Title", "components": [rect([0.5, 1], [0, -50], [700, 80]),
                                                 text("Free Ride", 60, "#FFD23F", minFontSize=40)]},
                {"name": "Info", "components": [rect(MID, [0, 20], [700, 100]),
                                                text("Watch a video to unlock this ride", 34, "#FFFFFF",
                                                     minFontSize=24)]},
                button("BtnWatch", MID, [-170, -120], [300, 90], "ButtonGreen", "Watch",
                       [bind(GM, "GameManager.RewardVehicle"),
                        bind("Windows/RewardVehicleWindow", "GameObject.SetActive", False)]),
                button("BtnClose", MID, [170, -120], [300, 90], "ButtonRed", "Later",
                       [bind("Windows/RewardVehicleWindow", "GameObject.SetActive", False)]),
            ]}


def video_button(name, pos, size, sprite, label, on_click, on_reward):
    b = button(name, MID, pos, size, sprite, label, on_click)
    b["components"].append({"type": "ShowRewardedAd", "AfterRewardAd": on_reward})
    return b


def move(obj, pos, size):
    r = next(c for c in obj["components"] if c["type"] == "UIRect")
    r["anchoredPosition"], r["sizeDelta"] = pos, size


def extend(objects):
    gm = find(objects, GM)["components"][0]
    gm["rewardedAdType"] = 2  # DoubleReward
    gm["RewardCars"] = [f"Reward_{k}" for k, _, _ in CARS]
    gm["RewardBikes"] = [f"Reward_{k}" for k, _, _ in BIKES]
    # The hero's own vehicles 1-3 are the ones the reward givers unlock.
    hero_cars = [{"name": f"PlayerCar{i}", "template": "PlayerCar", "active": False, "position": [4, 0, -8]}
                 for i in range(1, 4)]
    hero_bikes = [{"name": f"PlayerBike{i}", "template": "PlayerBike", "active": False, "position": [-4, 0, -8]}
                  for i in range(1, 4)]
    gm["playerCars"] += [c["name"] for c in hero_cars]
    gm["playerBikes"] += [b["name"] for b in hero_bikes]
    index = objects.index(find(objects, "PlayerBike")) + 1
    objects[index:index] = hero_cars + hero_bikes
    objects += [display_car(*c) for c in CARS] + [display_bike(*b) for b in BIKES]

    success = find(objects, "Windows/SuccessWindow")
    fail_path = "Windows/FailWindow"
    # Each level-screen video reports its showing; "*" reaches the run's own analytics object.
    showing = bind("*", "FirebaseAnalytics.LogAdShowing", "Rewarded")
    success["children"].append(video_button(
        "Btn2xCash", [0, -255], [360, 70], "ButtonBlue", "2x Cash (video)", [showing],
        [bind(GM, "GameManager.OnCoins2X"), bind("Windows/SuccessWindow/Btn2xCash", "GameObject.SetActive", False)]))
    fail = find(objects, fail_path)
    move(find(objects, f"{fail_path}/BtnRestart"), [-190, -160], [340, 80])
    move(find(objects, f"{fail_path}/BtnHome"), [190, -160], [340, 80])
    back_on = [bind(GM, "GameManager.RewardedVideoAdCompleted"), bind(GM, "GameManager.RevivePlayer"),
               bind(fail_path, "GameObject.SetActive", False)]
    fail["children"] += [
        video_button("BtnKeepPlaying", [-190, -50], [340, 80], "ButtonGreen", "Keep Playing (video)",
                     [bind(GM, "GameManager.ConfirmKeepPlaying"), showing], back_on),
        video_button("BtnSkipLevel", [190, -50], [340, 80], "ButtonBlue", "Skip Level (video)",
                     [bind(GM, "GameManager.WatchVideoSkipLevel"), showing],
                     back_on + [bind("MissionManager", "MissionManager.MissionComplete")]),
        button("BtnGiveUp", MID, [0, -255], [340, 70], "ButtonRed", "Give Up",
               [bind(GM, "GameManager.CancelKeepPlaying"), bind(GM, "GameManager.Home")]),
    ]
    find(objects, "Windows")["children"].append(offer_window())
    # An interstitial plays between one level and the next.
    cont = find(objects, "Windows/SuccessWindow/BtnContinue")
    cont["components"].append({"type": "ShowInterstitial", "onButton": True})
    handlers = find(objects, "WindowHandlers")["components"]
    handlers += [
        {"type": "GameEventListener", "gameEvent": "EventRewardVehicle",
         "response": [bind("Windows/RewardVehicleWindow", "GameObject.SetActive", True)]},
        {"type": "GameEventListener", "gameEvent": "EventSuccess",
         "response": [bind("Windows/SuccessWindow/Btn2xCash", "GameObject.SetActive", True)]},
    ]
