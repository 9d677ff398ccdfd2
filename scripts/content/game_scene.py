#!/usr/bin/env python3
"""Writes content/scenes/Game.json, the open-world play scene.

The scene is data; this script only keeps its many similar pieces (city blocks, HUD widgets,
screen buttons) consistent. Edit here, run it, commit both.
"""
import importlib.util
import json
import pathlib
import sys

from scene_kit import OUTLINE, bind, button, canvas, full_rect, image, rect, text, window

ROOT = pathlib.Path(__file__).resolve().parents[2]


def cash_label(name, y, color="#FFFFFF"):
    """The amount a level paid, as the game writes it, shown as "+570 cash"."""
    return {"name": name, "components": [rect([0.5, 0.5], [0, y], [600, 80]),
                                         text("0", 64, color, prefix="+", suffix=" cash", minFontSize=40)]}


def balance_label(y):
    """The stored cash after the pay-out."""
    return {"name": "TxtBalance", "components": [rect([0.5, 0.5], [0, y], [600, 44]),
                                                 text("0", 34, "#D8D8D8", prefix="Balance "),
                                                 {"type": "CashDisplay"}]}


def hud():
    gm = "GameManager"
    top_left = [0, 1]
    return {"name": "HUD", "components": [canvas(), full_rect(), {"type": "HudNavigator"},
                                         {"type": "EquippedItemWatcher"}],
            "children": [
                # Top left: the hero's bars and the cash balance under them.
                {"name": "HealthBack", "components": [rect(top_left, [0, 0], [400, 28]), image("BarBack")]},
                # Each bar's fill lies on its back by design.
                {"name": "HealthBar", "components": [{**rect(top_left, [0, 0], [400, 28]), "allowOverlap": True},
                                                     image("BarHealth", imageType=1, fillMethod=0, fillAmount=1)]},
                {"name": "StaminaBack", "components": [rect(top_left, [0, -40], [400, 20]), image("BarBack")]},
                {"name": "StaminaBar", "components": [{**rect(top_left, [0, -40], [400, 20]), "allowOverlap": True},
                                                      image("BarStamina", imageType=1, fillMethod=0, fillAmount=1)]},
                {"name": "TxtCash", "components": [rect(top_left, [0, -72], [300, 44]),
                                                   text("0", 34, "#7CFC8A", prefix="Cash ", alignment=3,
                                                        outlineColor=OUTLINE),
                                                   {"type": "CashDisplay"}]},
                # Top right, beneath the banner ad's place.
                button("BtnPause", [1, 1], [-48, -185], [96, 96], "PauseIcon", "", [bind(gm, "GameManager.Pause")]),
                # Bottom right, within reach of the right thumb: weapons, and driving above them.
                {"name": "WeaponIcon", "components": [rect([1, 0], [-180, 180], [120, 120], [0.5, 0.5]),
                                                      image("IconHands")]},
                button("BtnNextWeapon", [1, 0], [-70, 180], [80, 80], "ButtonBlue", ">",
                       [bind(gm, "GameManager.ChangeWeapon", 1)]),
                button("BtnPrevWeapon", [1, 0], [-290, 180], [80, 80], "ButtonBlue", "<",
                       [bind(gm, "GameManager.ChangeWeapon", -1)]),
                button("BtnGetIn", [1, 0], [-180, 320], [200, 80], "ButtonGreen", "Drive",
                       [bind("Traffic", "VehicleInputManager.GetIn")]),
            ]}


def screens():
    gm = "GameManager"
    mid = [0.5, 0.5]
    return {"name": "Windows", "components": [canvas(10, covers_play=True), full_rect()],
            "children": [
                window("PauseWindow", "Paused", "#FFFFFF", [
                    button("BtnResume", mid, [0, 60], [360, 90], "ButtonGreen", "Resume",
                           [bind(gm, "GameManager.Resume")]),
                    button("BtnRestart", mid, [0, -50], [360, 90], "ButtonBlue", "Restart",
                           [bind(gm, "GameManager.Restart")]),
                    button("BtnHome", mid, [0, -160], [360, 90], "ButtonRed", "Home",
                           [bind(gm, "GameManager.Home")]),
                ]),
                window("SuccessWindow", "Mission Complete", "#FFD23F", [
                    cash_label("TxtCash", 115, "#7CFC8A"),
                    balance_label(40),
                    button("BtnContinue", mid, [0, -50], [360, 90], "ButtonGreen", "Continue",
                           [bind(gm, "GameManager.NextLevel")]),
                    button("BtnRate", mid, [-170, -170], [300, 80], "ButtonBlue", "Rate",
                           [bind(gm, "GameManager.Rate")]),
                    button("BtnHome", mid, [170, -170], [300, 80], "ButtonRed", "Home",
                           [bind(gm, "GameManager.Home")]),
                ]),
                window("FailWindow", "Mission Failed", "#FF5A5A", [
                    cash_label("TxtCash", 115),
                    balance_label(40),
                    button("BtnRestart", mid, [0, -50], [360, 90], "ButtonBlue", "Restart",
                           [bind(gm, "GameManager.Restart")]),
                    button("BtnHome", mid, [0, -170], [360, 90], "ButtonRed", "Home",
                           [bind(gm, "GameManager.Home")]),
                ]),
            ]}


def banner():
    """The banner ad's switch: the game manager shows and hides this object, and the ad layer
    draws the banner itself, where its network places it."""
    return {"name": "BannerAd", "components": [{"type": "ShowBanner"}]}


def window_handlers():
    def listen(event, target, active):
        return {"type": "GameEventListener", "gameEvent": event,
                "response": [bind(target, "GameObject.SetActive", active)]}
    return {"name": "WindowHandlers", "components": [
        listen("EventPause", "Windows/PauseWindow", True),
        listen("EventResume", "Windows/PauseWindow", False),
        listen("EventSuccess", "Windows/SuccessWindow", True),
        listen("EventContinue", "Windows/SuccessWindow", False),
        listen("EventFail", "Windows/FailWindow", True),
    ]}


def game_manager():
    return {"name": "GameManager", "components": [{
        "type": "GameManager",
        "playerGangster": "Hero", "playerPos": "SpawnPoint", "equipWatcher": "HUD", "hudNavigator": "HUD",
        "bannerAD": "BannerAd", "canvasHUD": "HUD",
        "eventGameStart": "EventGameStart", "eventPause": "EventPause", "eventResume": "EventResume",
        "eventFail": "EventFail", "eventSuccess": "EventSuccess", "eventContinue": "EventContinue",
        "eventRewardVehicle": "EventRewardVehicle",
        "imgHealth": "HUD/HealthBar", "imgStamina": "HUD/StaminaBar",
        "txtSuccessTotalCash": "Windows/SuccessWindow/TxtCash", "txtFailCash": "Windows/FailWindow/TxtCash",
        "imgWeaponIcon": "HUD/WeaponIcon",
        "spWeaponIcons": ["IconHands", "IconPistol", "IconRifle", "IconBat"],
        "btnNextWeapon": "HUD/BtnNextWeapon", "btnPrevWeapon": "HUD/BtnPrevWeapon",
        "playerCars": ["PlayerCar"], "playerBikes": ["PlayerBike"]}]}


def scene():
    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1}]},
        {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [400, 1, 400]},
                        {"type": "MeshRenderer", "mesh": 0, "sharedMaterials": ["Asphalt"]},
                        {"type": "NavMeshSource", "size": [400, 1, 400]}],
         "children": [{"name": "Surface", "position": [0, 0.5, 0], "scale": [400, 1, 400],
                       "components": [{"type": "MeshRenderer", "mesh": 4, "sharedMaterials": ["Asphalt"]}]}]},
        {"name": "Roads", "children": [{"name": "Loop", "components": [{"type": "RoadPath", "laneOffset": 2,
            "points": [[60, 0, 60], [0, 0, 60], [-60, 0, 60], [-60, 0, 0], [-60, 0, -60], [0, 0, -60],
                       [60, 0, -60], [60, 0, 0]]}]}]},
        {"name": "SpawnPoint", "position": [0, 0.05, -8], "rotation": [0, 0, 0]},
        {"name": "Hero", "template": "Hero", "position": [0, 0.05, -8]},
        {"name": "HeroCamera", "tag": "MainCamera", "position": [0, 3, -14],
         "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "AudioListener"}, {"type": "CameraBrain"},
                        {"type": "ThirdPersonCamera", "target": "Hero", "offset": [0, 1.6], "distance": 5}]},
        {"name": "VehicleCamera", "tag": "MainCamera", "active": False,
         "components": [{"type": "Camera", "fieldOfView": 65}, {"type": "VehicleCamera"}]},
        {"name": "PlayerCar", "template": "PlayerCar", "active": False, "position": [4, 0, -8]},
        {"name": "PlayerBike", "template": "PlayerBike", "active": False, "position": [-4, 0, -8]},
        {"name": "ParkedCar", "template": "TrafficCar", "position": [53, 0.1, 20], "rotation": [0, 180, 0]},
        {"name": "Walker1", "template": "Pedestrian", "position": [8, 0, 10]},
        {"name": "Walker2", "template": "Pedestrian", "position": [-10, 0, 6]},
        {"name": "Traffic", "components": [
            {"type": "TrafficManager", "player": "Hero", "heroCamera": "HeroCamera", "vehicleCamera": "VehicleCamera",
             "pedestrianPrefabs": ["Pedestrian"], "vehiclePrefabs": ["TrafficCar"], "roadPaths": ["Roads/Loop"],
             "maxPedestrians": 12, "maxVehicles": 6},
            {"type": "TrafficCreator"},
            {"type": "VehicleInputManager", "getInButton": "HUD/BtnGetIn"}]},
        game_manager(),
        hud(),
        screens(),
        banner(),
        window_handlers(),
        {"name": "SoundPlayer", "template": "AudioPlayer"},
        {"name": "LevelInit", "components": [{"type": "LevelInit", "playMusic": False}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "MusicLoop", "loop": True,
                                          "playOnAwake": True, "volume": 0.42}]},
    ]
    # Each subsystem adds its own objects from scripts/content/scene_parts/<name>.py, whose
    # extend(objects) may append objects or adjust the ones above. Parts run in name order.
    for part in sorted((ROOT / "scripts" / "content" / "scene_parts").glob("*.py")):
        module_spec = importlib.util.spec_from_file_location(part.stem, part)
        module = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(module)
        module.extend(objects)
    return {"objects": objects}


GENERATED = "by scripts/content/game_scene.py and its scene_parts/: edit those and run it, never this file"


def render():
    return json.dumps({"generated": GENERATED, **scene()}, indent=1) + "\n"


if __name__ == "__main__":
    out = ROOT / "content" / "scenes" / "Game.json"
    if sys.argv[1:] == ["--check"]:
        # CI: the checked-in scene must be exactly what the generator writes.
        if out.read_text() != render():
            print(f"{out.relative_to(ROOT)} differs from what scripts/content/game_scene.py writes: "
                  "run the script and commit the result")
            sys.exit(1)
        sys.exit(0)
    out.write_text(render())
    print(f"wrote {out.relative_to(ROOT)}")
