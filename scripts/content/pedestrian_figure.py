#!/usr/bin/env python3
"""Writes the pedestrian template (content/templates/Pedestrian.json): the walker's components and
its five looks, each an articulated figure whose shoulders, elbows, hips and knees are joints the
pedestrian clips of figure_clips.py turn ("Commuter/ShoulderR/ElbowR").

The figure stands 1.7 units tall with its feet at the object's origin. Every look is built from
the same joints, so one clip poses whichever look is shown. Run it again after changing a look.
"""
import json
import pathlib
import sys

OUT = pathlib.Path(__file__).resolve().parents[2] / "content/templates/Pedestrian.json"
LOOKS = ["Commuter", "Jogger", "Student", "Shopper", "Courier"]

BOX, SPHERE, CAPSULE, CYLINDER = 0, 1, 2, 3

# Joint heights above the feet, and the limbs' lengths between them.
SHOULDER = [0.26, 1.33, 0]
UPPER_ARM = 0.32
HIP = [0.1, 0.85, 0]
THIGH = 0.42

# torso/sleeves, skin/forearms, hair, legs, shoes, the legs' thickness, and what else the look wears.
STYLE = {
    "Commuter": dict(cloth="ClothWhite", skin="HeroSkin", forearm="HeroSkin", hair="HairBrown",
                     legs="ClothBlack", shoes="ClothBlack", leg=0.16,
                     extra=[("Tie", BOX, "BrickRed", [0, 1.16, 0.13], [0.06, 0.3, 0.03])]),
    "Jogger": dict(cloth="ClothYellow", skin="SkinDark", forearm="SkinDark", hair="ClothBlack",
                   legs="ClothBlack", shoes="ClothWhite", leg=0.16,
                   extra=[("Cap", CYLINDER, "ClothBlack", [0, 1.7, 0.02], [0.3, 0.1, 0.3]),
                          ("Peak", BOX, "ClothBlack", [0, 1.66, 0.16], [0.22, 0.03, 0.16])]),
    "Student": dict(cloth="ClothGreen", skin="SkinTan", forearm="SkinTan", hair="HairBlond",
                    legs="ClothDenim", shoes="ClothWhite", leg=0.16, extra=[]),
    "Shopper": dict(cloth="ClothPink", skin="HeroSkin", forearm="HeroSkin", hair="HairBlond",
                    legs="HeroSkin", shoes="BrickRed", leg=0.12,
                    extra=[("Skirt", CYLINDER, "ClothPink", [0, 0.68, 0], [0.46, 0.3, 0.36])]),
    "Courier": dict(cloth="PedestrianCloth", skin="SkinTan", forearm="PedestrianCloth", hair="ClothBlack",
                    legs="Sand", shoes="ClothBlack", leg=0.16, extra=[]),
}


def part(name, mesh, material, position, scale):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material]}]}


def joint(name, position, children):
    return {"name": name, "position": position, "children": children}


def arm(side, s):
    x = 1 if side == "R" else -1
    forearm = part("Forearm", CYLINDER, s["forearm"], [0, -0.15, 0.02], [0.1, 0.16, 0.1])
    hand = part("Hand", SPHERE, s["skin"], [0, -0.32, 0.02], [0.09, 0.1, 0.09])
    return joint(f"Shoulder{side}", [x * SHOULDER[0], SHOULDER[1], SHOULDER[2]], [
        part("Sleeve", CYLINDER, s["cloth"], [0, -0.16, 0], [0.12, 0.17, 0.12]),
        joint(f"Elbow{side}", [0, -UPPER_ARM, 0], [forearm, hand]),
    ])


def leg(side, s):
    x = 1 if side == "R" else -1
    w = s["leg"]
    return joint(f"Hip{side}", [x * HIP[0], HIP[1], HIP[2]], [
        part("Thigh", CYLINDER, s["legs"], [0, -0.2, 0], [w, 0.22, w + 0.01]),
        joint(f"Knee{side}", [0, -THIGH, 0], [
            part("Shin", CYLINDER, s["legs"], [0, -0.19, 0], [w - 0.01, 0.2, w]),
            part("Shoe", BOX, s["shoes"], [0, -0.39, 0.05], [0.13, 0.08, 0.24]),
        ]),
    ])


def look(name):
    s = STYLE[name]
    children = [
        # The torso comes first: it is the look's first renderer, which the far-traffic check watches.
        part("Torso", CAPSULE, s["cloth"], [0, 1.1, 0], [0.4, 0.3, 0.26]),
        part("Head", SPHERE, s["skin"], [0, 1.58, 0], [0.28, 0.3, 0.28]),
        part("Hair", SPHERE, s["hair"], [0, 1.66, -0.03], [0.3, 0.18, 0.3]),
    ]
    children += [part(n, mesh, mat, pos, scale) for n, mesh, mat, pos, scale in s["extra"]]
    children += [arm("R", s), arm("L", s), leg("R", s), leg("L", s)]
    o = {"name": name}
    if name != LOOKS[0]:
        o["active"] = False
    o["children"] = children
    return o


def template():
    return {
        "name": "Pedestrian", "tag": "Human", "layer": 11,
        "components": [
            {"type": "NavMeshAgent", "speed": 1.5, "radius": 0.3},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
            {"type": "Rigidbody", "mass": 60, "isKinematic": True},
            {"type": "PedestrianControl"},
            {"type": "NPCDraggable"},
            {"type": "DestroySceneObject", "myRoot": "Pedestrian", "myBody": "Pedestrian/Commuter/Torso",
             "human": True},
            {"type": "RandomNPC", "skinType": 0, "npcSkin": [f"Pedestrian/{n}" for n in LOOKS]},
            {"type": "Animator", "controller": "PedestrianAnimator"},
            {"type": "PedestrianCharacter"},
        ],
        "children": [look(n) for n in LOOKS],
    }


def main():
    text = json.dumps(template(), indent=1) + "\n"
    if sys.argv[1:] == ["--check"]:
        # CI: the checked-in template must be exactly what this script writes.
        if OUT.read_text() != text:
            print(f"{OUT.name} differs from what scripts/content/pedestrian_figure.py writes: "
                  "run the script and commit the result")
            sys.exit(1)
        sys.exit(0)
    OUT.write_text(text)


if __name__ == "__main__":
    main()
