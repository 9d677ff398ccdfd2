#!/usr/bin/env python3
"""Writes the two motorbike templates (content/templates/TrafficBike.json, PlayerBike.json): the
bike's physics, controls and rider holds, a body built from primitives (frame, tank, seat, engine,
swingarm, exhaust, mudguards, tail and headlight), wheels with rims and spokes that show them
rolling, a steering assembly (forks, headlight, bars, front mudguard) that turns with the front
wheel, and for the traffic bike its own rider, seated with the hands on the grips and the feet on
the pegs.

Bike space: +z forward, the ground at y = 0, the wheels (radius 0.35) at z = +-0.7. The wheel,
collider, trigger, seat, hold and view objects keep the names and places the vehicle kit and the
hero's riding code look for. Run it again after changing the bike.
"""
import json
import math
import pathlib
import sys

OUT = pathlib.Path(__file__).resolve().parents[2] / "content/templates"

BOX, SPHERE, CAPSULE, CYLINDER = 0, 1, 2, 3
WHEEL_Z, WHEEL_Y, WHEEL_R = 0.7, 0.35, 0.35
STEERING_HEAD = [0, 1.02, 0.5]
RAKE = 15  # degrees the forks lean back
HAND = [0.3, 1.2, 0.5]  # the right grip; the left mirrors it
PEG = [0.2, 0.47, -0.08]  # the right footpeg
SEAT = [0, 0.12, -0.3]  # where a rider's feet-level origin sits: the hips land on the seat


def r(v):
    return [round(x, 4) for x in v]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def scale(a, s):
    return [x * s for x in a]


def length(a):
    return math.sqrt(sum(x * x for x in a))


def rot_x(v, degrees):
    """v turned about +x (the engine's convention: +x tips +y toward +z)."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [v[0], v[1] * c - v[2] * s, v[1] * s + v[2] * c]


def mesh(name, kind, material, position, size, rotation=None, children=None):
    o = {"name": name, "position": r(position)}
    if rotation:
        o["rotation"] = r(rotation)
    o["scale"] = r(size)
    o["components"] = [{"type": "MeshRenderer", "mesh": kind, "sharedMaterials": [material]}]
    if children:
        o["children"] = children
    return o


def aim(direction):
    """Euler degrees that turn +y onto `direction` (yaw then pitch, no roll)."""
    d = scale(direction, 1 / length(direction))
    return [math.degrees(math.acos(max(-1, min(1, d[1])))), math.degrees(math.atan2(d[0], d[2])), 0]


def rod(name, kind, material, a, b, thickness):
    """A box or cylinder from point a to point b."""
    span = sub(b, a)
    long = length(span) / (1 if kind == BOX else 2)  # cylinders and capsules are 2 tall
    return mesh(name, kind, material, scale(add(a, b), 0.5), [thickness, long, thickness], aim(span))


def bend(start, end, upper, lower, pole):
    """The middle joint of a two-bone limb from start to end, bent toward `pole`."""
    span = sub(end, start)
    d = min(length(span), upper + lower - 1e-4)
    axis = scale(span, 1 / length(span))
    along = (upper * upper - lower * lower + d * d) / (2 * d)
    height = math.sqrt(max(0.0, upper * upper - along * along))
    side = sub(pole, scale(axis, sum(pole[i] * axis[i] for i in range(3))))
    side = scale(side, 1 / length(side))
    return add(add(start, scale(axis, along)), scale(side, height))


def limb(prefix, material, start, end, upper, lower, pole, thickness, end_part=None):
    mid = bend(start, end, upper, lower, pole)
    parts = [rod(prefix + "Upper", CAPSULE, material, start, mid, thickness),
             rod(prefix + "Lower", CAPSULE, material, mid, end, thickness * 0.9)]
    if end_part:
        parts.append(end_part)
    return parts


def wheel(name):
    # The tyre is a cylinder turned onto the axle; its children live in its scaled space (the
    # axle along y, 0.7 across, 0.24 wide), so sizes below are shares of those. The rim's face
    # stands just proud of the tyre's and the spokes' of the rim's, so the turning shows.
    spokes = [mesh(f"Spoke{i}", BOX, "WheelRim", [0, 0, 0], [0.62, 2.25, 0.09], [0, 60 * i, 0]) for i in range(3)]
    return mesh(name, CYLINDER, "Tyre", [0, WHEEL_Y, WHEEL_Z if name == "WheelFront" else -WHEEL_Z],
                [2 * WHEEL_R, 0.12, 2 * WHEEL_R], [0, 0, 90], children=[
                    mesh("Rim", CYLINDER, "BikePaint", [0, 0, 0], [0.7, 1.04, 0.7]),
                    *spokes,
                    mesh("Hub", CYLINDER, "WheelRim", [0, 0, 0], [0.2, 1.4, 0.2]),
                ])


def to_steering(p):
    """A bike-space point in the steering assembly's space."""
    return rot_x(sub(p, STEERING_HEAD), RAKE)


def steering():
    axle = to_steering([0, WHEEL_Y, WHEEL_Z])
    grip = to_steering(HAND)
    guard = to_steering([0, WHEEL_Y + WHEEL_R + 0.06, WHEEL_Z + 0.04])
    parts = []
    for side, x in (("R", 0.1), ("L", -0.1)):
        parts.append(rod("Fork" + side, CYLINDER, "WheelRim", [x, 0.02, 0], [x, axle[1], axle[2]], 0.055))
    parts += [
        mesh("Yoke", BOX, "BikePaint", [0, 0.02, 0], [0.3, 0.06, 0.12]),
        mesh("Lamp", CYLINDER, "BikePaint", [0, 0.0, 0.12], [0.2, 0.06, 0.2], [90, 0, 0]),
        mesh("Headlight", CYLINDER, "CarLight", [0, 0.0, 0.185], [0.16, 0.01, 0.16], [90, 0, 0]),
        rod("Riser", BOX, "BikePaint", [0, 0.05, -0.01], [0, grip[1], grip[2]], 0.05),
        # The bar the hero and the rider hold; the grips sit on the hand holds.
        mesh("Handlebar", BOX, "WheelRim", [0, grip[1], grip[2]], [2 * HAND[0], 0.035, 0.035]),
        mesh("GripR", CYLINDER, "ClothBlack", [HAND[0], grip[1], grip[2]], [0.045, 0.06, 0.045], [0, 0, 90]),
        mesh("GripL", CYLINDER, "ClothBlack", [-HAND[0], grip[1], grip[2]], [0.045, 0.06, 0.045], [0, 0, 90]),
        mesh("Mudguard", BOX, "CarPaint", guard, [0.16, 0.03, 0.42], [-6, 0, 0]),
    ]
    return {"name": "Steering", "position": STEERING_HEAD, "rotation": [-RAKE, 0, 0], "children": parts}


def body(paint):
    frame = "BikePaint"
    parts = [
        rod("Spine", BOX, frame, [0, 1.0, 0.48], [0, 0.86, -0.5], 0.07),
        rod("DownTube", BOX, frame, [0, 0.96, 0.47], [0, 0.42, 0.16], 0.07),
        mesh("Tank", CAPSULE, paint, [0, 1.04, 0.2], [0.34, 0.3, 0.24], [84, 0, 0]),
        mesh("Seat", BOX, "ClothBlack", [0, 0.98, -0.32], [0.28, 0.08, 0.5], [-3, 0, 0]),
        mesh("Tail", BOX, paint, [0, 0.99, -0.7], [0.22, 0.12, 0.32], [-10, 0, 0]),
        mesh("TailLight", BOX, "CarTail", [0, 1.02, -0.865], [0.14, 0.05, 0.02], [-10, 0, 0]),
        mesh("Engine", BOX, "RobotMetal", [0, 0.56, -0.02], [0.3, 0.3, 0.42]),
        mesh("Cylinders", BOX, "WheelRim", [0, 0.76, 0.1], [0.26, 0.12, 0.24], [-15, 0, 0]),
        mesh("RearGuard", BOX, frame, [0, 0.78, -0.82], [0.16, 0.03, 0.36], [-22, 0, 0]),
        rod("Header", CYLINDER, "WheelRim", [0.12, 0.5, 0.12], [0.19, 0.4, -0.3], 0.07),
        rod("Muffler", CYLINDER, "WheelRim", [0.19, 0.42, -0.3], [0.2, 0.56, -0.86], 0.12),
    ]
    for side, x in (("R", 1), ("L", -1)):
        parts += [
            rod("Swingarm" + side, BOX, frame, [0.11 * x, 0.5, -0.18], [0.11 * x, WHEEL_Y, -WHEEL_Z], 0.05),
            rod("Shock" + side, CYLINDER, "WheelRim", [0.11 * x, 0.86, -0.42], [0.11 * x, 0.44, -0.56], 0.045),
            mesh("Peg" + side, CYLINDER, "WheelRim", [PEG[0] * x, PEG[1] - 0.03, PEG[2]], [0.035, 0.06, 0.035], [0, 0, 90]),
        ]
    return {"name": "Body", "children": parts}


def rider():
    """The traffic bike's own rider, seated: leaning to the bars, hands on the grips, feet on the pegs."""
    origin = SEAT
    def local(p):
        return sub(p, origin)
    hips = [0, 1.04, -0.34]
    neck = [0, 1.52, -0.08]
    parts = [
        rod("Body", CAPSULE, "Sand", local(hips), local(neck), 0.36),
        mesh("Head", SPHERE, "HeroSkin", local([0, 1.68, 0.0]), [0.27, 0.27, 0.27]),
        mesh("Helmet", SPHERE, "ClothBlack", local([0, 1.73, -0.02]), [0.31, 0.25, 0.31]),
    ]
    for side, x in (("R", 1), ("L", -1)):
        shoulder = [0.2 * x, 1.44, -0.12]
        grip = [HAND[0] * x, HAND[1], HAND[2]]
        parts += limb("Arm" + side, "Sand", local(shoulder), local(grip), 0.32, 0.3, [0.5 * x, -1, 0], 0.11)
        hip = [0.12 * x, 1.0, -0.32]
        foot = [PEG[0] * x, PEG[1] + 0.04, PEG[2]]
        shoe = mesh("Foot" + side, BOX, "ClothBlack", add(local(foot), [0, -0.02, 0.06]), [0.12, 0.09, 0.24])
        parts += limb("Leg" + side, "ClothDenim", local(hip), local(foot), 0.44, 0.42, [0.3 * x, 0.6, 1], 0.15, shoe)
    return {"name": "Rider", "position": origin, "components": [], "children": parts}


def template(name, paint, status, with_rider):
    bike = {"type": "BikeParts", "handleTrigger": f"{name}/HandleTrigger", "sitPoint": f"{name}/SitPoint",
            "cameraViewSetting": {"cameraViews": [f"{name}/Views/Bars", f"{name}/Views/High"],
                                  "distance": 4.5, "height": 1.5, "Angle": 12},
            "rightHand": f"{name}/Holds/RightHand", "leftHand": f"{name}/Holds/LeftHand",
            "rightFoot": f"{name}/Holds/RightFoot", "leftFoot": f"{name}/Holds/LeftFoot",
            "lookAtHead": True, "headLookAt": f"{name}/Holds/LookAt"}
    if with_rider:
        bike["rider"] = f"{name}/Rider"
    wheel_collider = {"type": "WheelCollider", "radius": WHEEL_R,
                      "suspensionSpring": {"spring": 12000, "damper": 1500}}
    children = [
        body(paint),
        {"name": "ColliderFront", "position": [0, 0.45, WHEEL_Z], "components": [wheel_collider]},
        {"name": "ColliderBack", "position": [0, 0.45, -WHEEL_Z], "components": [wheel_collider]},
        {"name": "HandleTrigger", "tag": "HandleTrigger", "position": [-0.9, 0, 0], "rotation": [0, 90, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.6, 2, 1.4], "center": [0, 1, 0]}]},
        {"name": "SitPoint", "position": SEAT},
        wheel("WheelFront"),
        wheel("WheelBack"),
        {"name": "Holds", "children": [
            {"name": "RightHand", "position": HAND}, {"name": "LeftHand", "position": [-HAND[0], HAND[1], HAND[2]]},
            {"name": "RightFoot", "position": [PEG[0], PEG[1] + 0.04, PEG[2]]},
            {"name": "LeftFoot", "position": [-PEG[0], PEG[1] + 0.04, PEG[2]]},
            {"name": "LookAt", "position": [0, 1.6, 5]}]},
        steering(),
        {"name": "Views", "children": [{"name": "Bars", "position": [0, 1.7, 0.2]},
                                       {"name": "High", "position": [0, 6, -8], "rotation": [28, 0, 0]}]},
    ]
    if with_rider:
        children.append(rider())
    return {
        "name": name, "tag": "Vehicle", "layer": 10,
        "components": [
            {"type": "Rigidbody", "mass": 200},
            {"type": "BoxCollider", "size": [0.4, 0.6, 1.8], "center": [0, 0.8, 0]},
            {"type": "BikeController", "wheelFront": f"{name}/WheelFront", "wheelBack": f"{name}/WheelBack",
             "steering": f"{name}/Steering"},
            {"type": "AIVehicle", "status": status},
            bike,
            {"type": "HealthController", "maxHealth": 150},
        ],
        "children": children,
    }


def main():
    check = sys.argv[1:] == ["--check"]
    for name, paint, status, with_rider in (("TrafficBike", "CarPaint", 1, True), ("PlayerBike", "BikePaint", 0, False)):
        path = OUT / f"{name}.json"
        text = json.dumps(template(name, paint, status, with_rider), indent=1) + "\n"
        if not check:
            path.write_text(text)
        elif path.read_text() != text:
            # CI: the checked-in templates must be exactly what this script writes.
            print(f"{path.name} differs from what scripts/content/bike_templates.py writes: "
                  "run the script and commit the result")
            sys.exit(1)


if __name__ == "__main__":
    main()
