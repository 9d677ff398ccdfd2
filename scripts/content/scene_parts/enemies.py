"""Enemies in the Game scene: street enemies made around the hero by the traffic creator's game
step, and a drone hive north of the plaza."""
from scene_kit import find

# What the street step picks from; the manager's maxEnemy (5) caps how many are out at once.
STREET_ENEMIES = ["EnemyRobot", "EnemyDrone"]

# The hive hovers over the north crossing, 80 units from the spawn point, drifting round a small
# circle (radius about 6). Its drones are removed once far from the hero and out of sight, so it
# only keeps that end of the city busy while the hero is near.
HIVE_POSITION = [0, 0, 72]
HIVE_INTERVAL = 45


def hive():
    return {"name": "EnemyHive", "position": HIVE_POSITION, "rotation": [0, 90, 0],
            "components": [{"type": "Spawner", "prefabToSpawn": "EnemyHiveDrone", "spawnFrequency": HIVE_INTERVAL,
                            "moveAmount": 0.05, "turnAmount": 0.5}]}


def extend(objects):
    traffic = find(objects, "Traffic")
    manager = next(c for c in traffic["components"] if c["type"] == "TrafficManager")
    manager["enemyPrefabs"] = STREET_ENEMIES
    traffic["components"].append({"type": "StreetEnemyCreator"})
    objects.append(hive())
