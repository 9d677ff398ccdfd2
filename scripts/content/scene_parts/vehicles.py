"""Cars and bikes the hero can take over, and the touch controls for driving, for the Game scene."""
from scene_kit import bind, button, find, full_rect

# Parked in the plaza and the streets off it, clear of the traffic loop: [name, template, position, heading].
PARKED = [
    ["ParkedCarPlaza", "TrafficCar", [10, 0.1, -4], 0],
    ["ParkedCarNorth", "TrafficCar", [-8, 0.1, 12], 180],
    ["ParkedCarEast", "TrafficCar", [12, 0.1, 30], 0],
    ["BikePlaza", "TrafficBike", [-6, 0.05, -2], 0],
    ["BikeNorth", "TrafficBike", [6, 0.05, 16], 90],
]


def parked():
    objects = []
    for name, template, position, heading in PARKED:
        # Parked: engine off until someone gets in.
        o = {"name": name, "template": template, "position": position, "rotation": [0, heading, 0],
             "set": {"AIVehicle": {"status": 0}}}
        if template == "TrafficCar":
            # Placed, not made by the traffic creator: removing it must not lower the creator's count.
            o["set"]["DestroySceneObject"] = {"vehicle": False}
        objects.append(o)
    return objects


def drive_controls():
    # Shown by the vehicle input manager while the player drives in touch mode: out, and the next view.
    return {"name": "DriveControls", "active": False, "components": [full_rect()],
            "children": [
                button("BtnGetOut", [1, 0], [-180, 320], [200, 80], "ButtonRed", "Get out",
                       [bind("Traffic", "VehicleInputManager.GetOut")]),
                button("BtnView", [1, 0], [-180, 420], [200, 80], "ButtonBlue", "View",
                       [bind("VehicleCamera", "VehicleCamera.SwitchView")]),
            ]}


def extend(objects):
    objects.extend(parked())
    find(objects, "HUD")["children"].append(drive_controls())
    for c in find(objects, "Traffic")["components"]:
        if c["type"] == "VehicleInputManager":
            c["touchControls"] = "HUD/DriveControls"
