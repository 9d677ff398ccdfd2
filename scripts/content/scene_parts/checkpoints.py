"""The checkpoint route with its HUD arrow, and the car-delivery level, for the Game scene."""
from scene_kit import OUTLINE, bind, canvas, find, full_rect, image, rect, text

# A loop through the open streets: out of the plaza north, east along the top road, south to
# the middle street and back west to finish at the plaza.
ROUTE = [[0, 0, 4], [0, 0, 60], [60, 0, 60], [60, 0, 0], [0, 0, 14]]
# Two seconds let the last chime ring before the level-end sequence hides the HUD.
ROUTE_END_DELAY = 2


def route():
    checkpoints = []
    for i, position in enumerate(ROUTE):
        name = f"Checkpoint{i + 1}"
        cp = {"name": name, "template": "Checkpoint", "position": position}
        if i == len(ROUTE) - 1:
            cp["set"] = {"TriggerEventHandler": {"Enter": [
                bind(f"Route/{name}", "Checkpoint.Triggered"),
                bind("GameManager", "GameManager.LevelUp", ROUTE_END_DELAY)]}}
        checkpoints.append(cp)
    return {"name": "Route",
            "components": [{"type": "LevelHandler",
                            "checkpoints": [f"Route/{c['name']}" for c in checkpoints]}],
            "children": checkpoints}


def route_arrow():
    # Top centre: the arrow turns toward the next checkpoint; its distance, rimmed in black,
    # reads on any wall behind it.
    return [
        {"name": "RouteArrow", "components": [
            # Turned about its middle, so it spins in place.
            rect([0.5, 1], [0, -48], [72, 96], [0.5, 0.5]), image("CheckpointArrow", raycastTarget=False),
            {"type": "DirectionArrow", "source": "Hero", "arrowDistFrom": "Hero", "distance": True,
             "txtDist": "HUD/RouteDistance"}]},
        {"name": "RouteDistance", "components": [rect([0.5, 1], [0, -100], [160, 44]),
                                                 text("0", 34, "#FFC21A", suffix=" m", outlineColor=OUTLINE)]},
    ]


def delivery():
    return [
        # Parked in the middle street west of the plaza, facing the garage further west.
        {"name": "MissionCar", "template": "MissionCar", "position": [-12, 0.1, -8], "rotation": [0, -90, 0]},
        {"name": "Delivery", "children": [
            {"name": "Garage", "template": "Garage", "active": False, "position": [-48, 0, -8],
             "rotation": [0, 90, 0]},
            {"name": "Cutscene", "active": False, "position": [-26, 9, -22],
             "components": [{"type": "VirtualCamera", "priority": 50, "lookAt": "Delivery/Garage", "blendIn": 0.8},
                            {"type": "DisableSceneObject", "wait": 4}]},
            {"name": "Manager", "components": [{
                "type": "missionCarCollectionManager", "cinematicObject": "Delivery/Cutscene",
                "OfferMissionCanvas": "DeliveryCanvas/OfferMission", "CarSitobject": "MissionCar/CarSit",
                "GaragePark": "Delivery/Garage"}]},
        ]},
        # Under the goal counter, above the hero: the message shows while the player walks on.
        {"name": "DeliveryCanvas", "components": [canvas(8), full_rect()],
         "children": [
             {"name": "OfferMission", "active": False,
              "components": [rect([0.5, 1], [0, -260], [700, 150]), image("Panel")],
              "children": [
                  {"name": "Title", "components": [rect([0.5, 1], [0, -15], [660, 52]),
                                                   text("Car Delivery", 44, "#FFC21A", minFontSize=32)]},
                  {"name": "Message", "components": [rect([0.5, 0], [0, 15], [660, 64]),
                                                     text("Drive this car into the green garage!", 32,
                                                          minFontSize=22)]},
              ]},
         ]},
    ]


def extend(objects):
    objects.append(route())
    find(objects, "HUD").setdefault("children", []).extend(route_arrow())
    objects.extend(delivery())
    # The hero notices the mission car's marker; the car itself notices the garage.
    find(objects, "Hero").setdefault("components", []).append(
        {"type": "DropManager", "IsPlayer": True, "carTag": "MissionCar"})
