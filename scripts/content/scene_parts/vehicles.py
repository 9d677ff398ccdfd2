"""Cars and bikes the hero can take over, and the touch controls for driving, for the Game scene."""
from scene_kit import bind, button, find, full_rect, image, rect, text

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


def drive_pad(name, anchor, pos, label, channel, value):
    """An on-screen steering button or pedal: held, it moves the vehicle input manager's control."""
    return {"name": name, "components": [rect(anchor, pos, [140, 120], [0.5, 0.5]), image("ButtonBlue"),
                                         {"type": "DriveTouchControl", "channel": channel, "value": value}],
            "children": [{"name": "Label", "components": [full_rect(), text(label, 40)]}]}


def drive_controls():
    # Shown by the vehicle input manager while the player drives in touch mode: steering under the
    # left thumb, pedals, out and the next view under the right.
    return {"name": "DriveControls", "active": False, "components": [full_rect()],
            "children": [
                drive_pad("BtnLeft", [0, 0], [120, 200], "<", 0, -1),
                drive_pad("BtnRight", [0, 0], [290, 200], ">", 0, 1),
                drive_pad("BtnGas", [1, 0], [-180, 560], "Gas", 1, 1),
                drive_pad("BtnBack", [1, 0], [-340, 560], "Back", 1, -1),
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
