"""The hero camera's manners in the Game scene: it pulls in before walls, never sits inside a car
or a person, trails the hero a little, backs off while he runs and fades what still blocks him."""
from scene_kit import find

# Layers (content/layers.json): 0 Default (ground, buildings), 9 Enemy, 10 Vehicle, 11 Human.
SOLID = 1 << 0
MOVABLE = (1 << 9) | (1 << 10) | (1 << 11)
FADED = (1 << 10) | (1 << 11)


def extend(objects):
    camera = find(objects, "HeroCamera")
    follow = next(c for c in camera["components"] if c["type"] == "ThirdPersonCamera")
    follow.update({"cullingLayers": SOLID, "avoidLayers": MOVABLE, "collisionRadius": 0.3, "clipMargin": 0.05,
                   "minDistance": 0.8, "followSmoothTime": 0.12, "distanceSmoothTime": 0.35,
                   "runDistance": 1.5, "runSpeed": 9})
    camera["components"].append({"type": "OcclusionFader", "target": "Hero", "targetHeight": 1.6, "layers": FADED})
