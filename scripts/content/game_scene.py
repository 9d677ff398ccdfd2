#!/usr/bin/env python3
"""Writes content/scenes/Game.json, the open-world play scene.

The scene is data; this script only keeps its many similar pieces (city blocks, HUD widgets,
screen buttons) consistent. Edit here, run it, commit both.
"""
import importlib.util
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]


def rect(anchor, pos, size, pivot=None):
    """A UI rectangle anchored at one point of its parent (x, y in 0..1)."""
    return {"type": "UIRect", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or anchor,
            "anchoredPosition": pos, "sizeDelta": size}


def full_rect():
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(sprite, **extra):
    return {"type": "Image", "sprite": sprite, **extra}


def text(value, size=36, color="#FFFFFF", **extra):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": 4, **extra}


def bind(target, call, arg=None):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, anchor, pos, size, sprite, label, on_click, extra_children=()):
    return {"name": name,
            "components": [rect(anchor, pos, size), image(sprite), {"type": "Button", "onClick": on_click}],
            "children": [{"name": "Label", "components": [full_rect(), text(label, 34)]}, *extra_children]}


def window(name, title, title_color, children):
    return {"name": name, "active": False,
            "components": [rect([0.5, 0.5], [0, 0], [800, 600]), image("Panel")],
            "children": [{"name": "Title", "components": [rect([0.5, 1], [0, -70], [700, 90]),
                                                          text(title, 64, title_color)]}, *children]}


def hud():
    gm = "GameManager"
    return {"name": "HUD", "components": [{"type": "Canvas"}, full_rect(), {"type": "HudNavigator"},
                                         {"type": "EquippedItemWatcher"}],
            "children": [
                {"name": "HealthBack", "components": [rect([0, 1], [40, -40], [400, 28], [0, 1]), image("BarBack")]},
                {"name": "HealthBar", "components": [rect([0, 1], [40, -40], [400, 28], [0, 1]),
                                                     image("BarHealth", imageType=1, fillMethod=0, fillAmount=1)]},
                {"name": "StaminaBack", "components": [rect([0, 1], [40, -80], [400, 20], [0, 1]), image("BarBack")]},
                {"name": "StaminaBar", "components": [rect([0, 1], [40, -80], [400, 20], [0, 1]),
                                                      image("BarStamina", imageType=1, fillMethod=0, fillAmount=1)]},
                button("BtnPause", [1, 1], [-70, -70], [96, 96], "PauseIcon", "", [bind(gm, "GameManager.Pause")]),
                {"name": "WeaponIcon", "components": [rect([1, 0], [-180, 180], [120, 120]), image("IconHands")]},
                button("BtnNextWeapon", [1, 0], [-70, 180], [80, 80], "ButtonBlue", ">",
                       [bind(gm, "GameManager.ChangeWeapon", 1)]),
                button("BtnPrevWeapon", [1, 0], [-310, 180], [80, 80], "ButtonBlue", "<",
                       [bind(gm, "GameManager.ChangeWeapon", -1)]),
                button("BtnGetIn", [1, 0], [-180, 320], [200, 80], "ButtonGreen", "Drive",
                       [bind("Traffic", "VehicleInputManager.GetIn")]),
            ]}


def screens():
    gm = "GameManager"
    return {"name": "Windows", "components": [{"type": "Canvas", "sortingOrder": 10}, full_rect()],
            "children": [
                window("PauseWindow", "Paused", "#FFFFFF", [
                    button("BtnResume", [0.5, 0.5], [0, 60], [360, 90], "ButtonGreen", "Resume",
                           [bind(gm, "GameManager.Resume")]),
                    button("BtnRestart", [0.5, 0.5], [0, -50], [360, 90], "ButtonBlue", "Restart",
                           [bind(gm, "GameManager.Restart")]),
                    button("BtnHome", [0.5, 0.5], [0, -160], [360, 90], "ButtonRed", "Home",
                           [bind(gm, "GameManager.Home")]),
                ]),
                window("SuccessWindow", "Mission Complete", "#FFD23F", [
                    {"name": "TxtCash", "components": [rect([0.5, 0.5], [0, 110], [600, 90]), text("0", 72, "#7CFC8A")]},
                    button("BtnContinue", [0.5, 0.5], [0, -20], [360, 90], "ButtonGreen", "Continue",
                           [bind(gm, "GameManager.NextLevel")]),
                    button("BtnRate", [0.5, 0.5], [-200, -140], [300, 80], "ButtonBlue", "Rate",
                           [bind(gm, "GameManager.Rate")]),
                    button("BtnHome", [0.5, 0.5], [200, -140], [300, 80], "ButtonRed", "Home",
                           [bind(gm, "GameManager.Home")]),
                ]),
                window("FailWindow", "Mission Failed", "#FF5A5A", [
                    {"name": "TxtCash", "components": [rect([0.5, 0.5], [0, 110], [600, 90]), text("0", 72, "#FFFFFF")]},
                    button("BtnRestart", [0.5, 0.5], [0, -20], [360, 90], "ButtonBlue", "Restart",
                           [bind(gm, "GameManager.Restart")]),
                    button("BtnHome", [0.5, 0.5], [0, -140], [360, 90], "ButtonRed", "Home",
                           [bind(gm, "GameManager.Home")]),
                ]),
            ]}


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


def city():
    blocks = []
    heights = [18, 30, 12, 24, 36, 16, 22, 40, 14, 28, 20, 34, 26, 12, 32, 18]
    materials = ["Concrete", "GlassBlue", "BrickRed", "Sand"]
    i = 0
    for x in (-90, -30, 30, 90):
        for z in (-90, -30, 30, 90):
            h = heights[i]
            blocks.append({"name": f"Block{i + 1}", "template": "Building", "position": [x, h / 2, z],
                           "scale": [24, h, 24],
                           "set": {"MeshRenderer": {"sharedMaterials": [materials[i % 4]]}}})
            i += 1
    return {"name": "City", "children": blocks}


def game_manager():
    return {"name": "GameManager", "components": [{
        "type": "GameManager",
        "playerGangster": "Hero", "playerPos": "SpawnPoint", "equipWatcher": "HUD", "hudNavigator": "HUD",
        "bannerAD": "BannerCanvas/Banner", "canvasHUD": "HUD",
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
        city(),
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
        {"name": "BannerCanvas", "components": [{"type": "Canvas", "sortingOrder": 5}, full_rect()],
         "children": [{"name": "Banner", "components": [rect([0.5, 0], [0, 50], [728, 90]), image("Banner")]}]},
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


def find(objects, path):
    """The object description at "A/B/C" among `objects`, for scene parts that adjust others."""
    head, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == head:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError(path)


if __name__ == "__main__":
    out = ROOT / "content" / "scenes" / "Game.json"
    out.write_text(json.dumps(scene(), indent=1) + "\n")
    print(f"wrote {out.relative_to(ROOT)}")
