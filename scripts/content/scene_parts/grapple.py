"""The hero's grapple in the Game scene: the gun in his hand and the rope it shoots, the button
that shows when something is in reach, the camera of the flight to a wall, and the climbable
walls to fly to."""
from scene_kit import find, image, rect, text

# Layers (content/layers.json): what the aiming ray may meet. Not the hero's own (8), not
# "Ignore Raycast" (2), not projectiles or detector spheres.
WORLD, ENEMY, VEHICLE, HUMAN = 0, 9, 10, 11
GRAPPLE_LAYERS = (1 << WORLD) | (1 << ENEMY) | (1 << VEHICLE) | (1 << HUMAN)


def gun():
    """Held at the right hand; the rope leaves from its muzzle."""
    return {"name": "GrapplingGun", "active": False, "position": [0.42, 1.12, 0.28],
            "children": [
                {"name": "Model", "scale": [0.11, 0.15, 0.5],
                 "components": [{"type": "MeshRenderer", "mesh": 0, "sharedMaterials": ["GrappleGun"]}]},
                {"name": "Tip", "position": [0, 0.03, 0.3]},
            ]}


def rope():
    """The wave: two periods along the rope, scrolling three periods while it settles."""
    return {"name": "GrapplingRope",
            "components": [
                {"type": "LineRenderer", "enabled": False, "startWidth": 0.12, "endWidth": 0.09,
                 "startColor": "#FFF8E0", "endColor": "#E8DCC0", "sharedMaterials": ["GrappleRope"]},
                {"type": "GrapplingRope", "effectOverTime": "RopeEffectOverTime", "curve": "RopeWave",
                 "curveEffectOverDistance": "RopeEffectOverDistance", "curveSize": 2, "scrollSpeed": 3,
                 "segments": 40, "animSpeed": 2.5, "lineRenderer": "Hero/GrapplingRope"},
            ]}


def grapple_button():
    """Beside the weapon buttons, within reach of the right thumb; it stands in for the F key."""
    return {"name": "BtnGrapple", "active": False,
            "components": [rect([1, 0], [-200, 300], [180, 90], [0.5, 0.5]), image("ButtonBlue"),
                           {"type": "TouchButton", "key": "F"}],
            "children": [{"name": "Label", "components": [{"type": "UIRect", "anchorMin": [0, 0],
                                                           "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                          text("Grapple", 34, minFontSize=22)]}]}


def climb_walls():
    """Climbable faces clear of the streets, the delivery route and the spawn point."""
    def wall(name, position, rotation, scale):
        return {"name": name, "template": "Building", "tag": "FreeClimb", "position": position,
                "rotation": rotation, "scale": scale,
                "set": {"MeshRenderer": {"sharedMaterials": ["ClimbWall"]}}}
    return {"name": "ClimbWalls", "children": [
        wall("ClimbWall1", [24, 8, -8], [0, 90, 0], [12, 16, 1.5]),
        wall("ClimbWall2", [0, 10, -36], [0, 0, 0], [14, 20, 1.5]),
    ]}


def extend(objects):
    hero = find(objects, "Hero")
    hero.setdefault("components", []).extend([
        # The rope flight; its launch calls StartWarp, the pull's end PullCarEnd (HeroAnimator).
        {"type": "GenericAction", "actionName": "RopeFly", "animationState": "RopeLaunch"},
        {"type": "GrappleHook", "grapplingGun": "Hero/GrapplingGun", "btnGrapple": "HUD/BtnGrapple",
         "grapplingRope": "Hero/GrapplingRope", "grappleTip": "Hero/GrapplingGun/Tip",
         "whatToGrapple": GRAPPLE_LAYERS, "vCam": "RopeCamera", "vRopeFly": "Hero"},
    ])
    hero.setdefault("children", []).extend([gun(), rope()])
    find(objects, "HUD")["children"].append(grapple_button())
    objects.append({"name": "RopeCamera", "active": False,
                    "components": [{"type": "VirtualCamera", "priority": 20, "follow": "Hero", "lookAt": "Hero",
                                    "followOffset": [1.4, 2.4, -6.5], "fieldOfView": 68, "blendIn": 0.35}]})
    objects.append(climb_walls())
