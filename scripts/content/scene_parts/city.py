"""The city of the Game scene: a grid of 8 x 8 blocks between streets with lanes, kerbs, pavements
and crossings; buildings of varied height and width whose facades (textures laid by world
position, see the "_WorldMapping" materials) show storeys, windows and doors; roofs; lamps, trees,
benches and parked cars. Streets run along x and z at every multiple of PITCH, so the story sites,
the checkpoint route and the garage, which stand on the old streets at 0 and +-60, stay on streets.

Everything comes from one seeded generator: the same city every run.
"""
import random

from scene_kit import find

SEED = 1977
PITCH = 60            # street centre to street centre
STREETS = range(-4, 5)  # street lines at i * PITCH: 9 each way, 8 x 8 blocks between them
ROAD = 12             # asphalt between the kerbs (two lanes each way)
KERB = 0.3            # the pavement slab's edge: its side is the kerb stone
PAVEMENT = 4          # pavement between the kerb and the building line
BAY = 4               # facade bay width: lots and setbacks are whole bays, so windows meet corners
GROUND_FLOOR = 4.5    # shop storey
STOREY = 3.5          # every storey above it
CLIMBABLE_STOREYS = 5  # buildings this low are climbable walls (tag "FreeClimb") the hero can scale
EDGE = max(STREETS) * PITCH + ROAD / 2 + PAVEMENT  # the outer edge of the last street's pavement
GROUND = 512          # the ground collider's side: past EDGE on every side

# Tall in the middle, low at the edges; a few towers.
WALLS = ["WallBrick", "WallSand", "WallConcrete", "WallCream", "WallSlate", "WallBrick"]
SHOPS = ["ShopLight", "ShopDark"]
OFFICES = ["OfficeBlue", "OfficeTeal"]

# Points that must stay open air: cutscene shots of the story sites and the garage's drive-in.
# (x, z, radius.) Any lot whose building would cover one is left as a small square.
KEEP_CLEAR = [
    (-26, -22, 4), (86, -14, 4), (42, 10, 4), (26, -74, 4), (-18, -50, 4),  # cutscene cameras
    (-48, -8, 7),  # the garage
]

# Drawn only this close to the camera: small things first (the level of detail of far streets).
# Far buildings keep only their storeys' box, which reaches the ground: one box instead of three.
NEAR = {"bench": 70, "lamp": 130, "tree": 160, "car": 150, "roof": 170, "marking": 220, "building": 190}


def renderer(mesh, material, draw=0, shadows=True):
    r = {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material]}
    if draw:
        r["drawDistance"] = draw
    if not shadows:
        r["castShadows"] = False
    return r


BOX, SPHERE, CYLINDER = 0, 1, 3


def part(name, position, scale, material, mesh=BOX, draw=0, shadows=True, rotation=None):
    o = {"name": name, "position": [round(v, 3) for v in position], "scale": [round(v, 3) for v in scale],
         "components": [renderer(mesh, material, draw, shadows)]}
    if rotation:
        o["rotation"] = rotation
    return o


def blocked(x0, z0, x1, z1, margin=1.0):
    return any(x0 - margin - r < x < x1 + margin + r and z0 - margin - r < z < z1 + margin + r
               for x, z, r in KEEP_CLEAR)


def building(name, x0, z0, x1, z1, storeys, rng):
    """One building on the lot x0..x1, z0..z1 (metres, whole bays): shops below, storeys above, a roof."""
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    height = GROUND_FLOOR + storeys * STOREY
    office = storeys >= 12 and rng.random() < 0.6
    upper = OFFICES[int(rng.random() * len(OFFICES))] if office else WALLS[int(rng.random() * len(WALLS))]
    shop = SHOPS[int(rng.random() * len(SHOPS))]
    # The storeys' box reaches down inside the shops' and alone throws the building's shadow: one
    # caster per building.
    children = [
        part("Shops", [0, GROUND_FLOOR / 2, 0], [w + 0.2, GROUND_FLOOR, d + 0.2], shop, draw=NEAR["building"],
             shadows=False),
        part("Storeys", [0, height / 2, 0], [w, height, d], upper),
        part("Roof", [0, height + 0.25, 0], [w + 0.5, 0.5, d + 0.5], "Roof", draw=NEAR["building"], shadows=False),
    ]
    # Plant on the roof of most buildings: a machine room, sometimes a water tank.
    if rng.random() < 0.7 and w >= 12 and d >= 12:
        mw, md = 3 + rng.random() * 4, 3 + rng.random() * 4
        ox, oz = (rng.random() - 0.5) * (w - mw - 2), (rng.random() - 0.5) * (d - md - 2)
        children.append(part("Plant", [ox, height + 0.5 + 1.2, oz], [mw, 2.4, md], "RoofPlant", draw=NEAR["roof"],
                             shadows=False))
        if rng.random() < 0.4:
            children.append(part("Tank", [-ox * 0.5, height + 0.5 + 1.5, -oz * 0.5], [2.4, 1.5, 2.4], "RoofPlant",
                                 mesh=CYLINDER, draw=NEAR["roof"], shadows=False))
    # The collider reaches the roof's top, where the hero stands once he has climbed over.
    top = height + 0.5
    b = {"name": name, "position": [cx, 0, cz],
         "components": [{"type": "BoxCollider", "size": [w, top, d], "center": [0, top / 2, 0]}],
         "children": children}
    if storeys <= CLIMBABLE_STOREYS:
        b["tag"] = "FreeClimb"
    return b


def lots(bx, bz, rng):
    """Cuts a block's building area into lots of whole bays: a row or two of buildings along x, each
    cut across at a random bay. At PITCH 60 the area is 36 x 36 with its edges at 12 + 60k, whole
    bays from the origin, which is where the facade materials start their bays."""
    half = PITCH / 2 - ROAD / 2 - PAVEMENT - KERB / 2
    inner = int(2 * half // BAY) * BAY
    x0, z0 = bx - inner / 2, bz - inner / 2
    bays = inner // BAY
    rows = [(0, bays)] if rng.random() < 0.35 else [(0, bays // 2), (bays // 2, bays)]
    out = []
    for r0, r1 in rows:
        at = 0
        while at < bays:
            width = min(bays - at, 3 + int(rng.random() * 5))
            if bays - at - width < 3:
                width = bays - at
            out.append((x0 + at * BAY, z0 + r0 * BAY, x0 + (at + width) * BAY, z0 + r1 * BAY))
            at += width
    return out


def storeys_at(distance, rng):
    """Towers near the middle of the city, four to six storeys out at its edge."""
    centre = max(0.0, 1 - distance / 260)
    tall = 3 + int(rng.random() * 4) + int(centre * centre * 22 * rng.random())
    if rng.random() < 0.08 * centre:
        tall += 12
    return tall


def block(i, j, rng):
    bx, bz = (i + 0.5) * PITCH, (j + 0.5) * PITCH
    name = f"Block_{i + 4}_{j + 4}"
    slab = PITCH - ROAD
    distance = (bx * bx + bz * bz) ** 0.5
    # The pavement slab, whose sides are the kerb stones.
    children = [part("Pavement", [0, 0.07, 0], [slab, 0.14, slab], "Pavement", shadows=False)]
    squares = []
    for k, (x0, z0, x1, z1) in enumerate(lots(bx, bz, rng)):
        if blocked(x0, z0, x1, z1):
            squares.append((x0, z0, x1, z1))
            continue
        b = building(f"Building{k + 1}", x0 - bx, z0 - bz, x1 - bx, z1 - bz, storeys_at(distance, rng), rng)
        children.append(b)
    # A tree and a bench on every lot left open.
    for k, (x0, z0, x1, z1) in enumerate(squares):
        cx, cz = (x0 + x1) / 2 - bx, (z0 + z1) / 2 - bz
        children += tree(f"SquareTree{k + 1}", cx + 3, cz + 3)
        children.append(bench(f"SquareBench{k + 1}", cx - 3, cz, 90))
    # Lamps at the pavement's corners, trees and benches along its edges.
    edge = slab / 2 - KERB - 0.6
    for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        children += lamp(f"Lamp{k + 1}", sx * edge, sz * edge)
    side = slab / 2 - KERB - 1.4
    for k in range(4):
        if rng.random() < 0.6:
            along = (rng.random() - 0.5) * (slab - 14)
            x, z = [(along, -side), (side, along), (along, side), (-side, along)][k]
            children += tree(f"Tree{k + 1}", x, z)
        if rng.random() < 0.35:
            along = (rng.random() - 0.5) * (slab - 14)
            x, z = [(along, -side), (side, along), (along, side), (-side, along)][k]
            children.append(bench(f"Bench{k + 1}", x, z, [0, 90, 180, 270][k]))
    return {"name": name, "position": [bx, 0, bz], "children": children}


def lamp(name, x, z):
    return [{"name": name, "position": [x, 0, z], "children": [
        part("Pole", [0, 3, 0], [0.16, 3, 0.16], "LampPost", mesh=CYLINDER, draw=NEAR["lamp"]),
        part("Head", [0, 6.1, 0], [0.7, 0.25, 0.7], "LampHead", draw=NEAR["lamp"]),
    ]}]


def tree(name, x, z):
    return [{"name": name, "position": [x, 0, z], "children": [
        part("Trunk", [0, 1.4, 0], [0.35, 1.4, 0.35], "Bark", mesh=CYLINDER, draw=NEAR["tree"]),
        # A sphere's many triangles cost the shadow map more than its shade is worth: the trunk casts.
        part("Crown", [0, 3.9, 0], [3.2, 3.0, 3.2], "Leaves", mesh=SPHERE, draw=NEAR["tree"], shadows=False),
    ]}]


def bench(name, x, z, yaw):
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "children": [
        part("Seat", [0, 0.45, 0], [1.8, 0.08, 0.5], "BenchWood", draw=NEAR["bench"]),
        part("Back", [0, 0.75, 0.22], [1.8, 0.45, 0.06], "BenchWood", draw=NEAR["bench"]),
    ]}


CAR_PAINTS = ["ParkedRed", "ParkedBlue", "ParkedWhite", "ParkedYellow", "ParkedGrey"]


def parked_car(name, x, z, yaw, rng):
    paint = CAR_PAINTS[int(rng.random() * len(CAR_PAINTS))]
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "size": [1.8, 1.4, 4.2], "center": [0, 0.7, 0]}],
            "children": [
                part("Body", [0, 0.6, 0], [1.8, 0.7, 4.2], paint, draw=NEAR["car"]),
                part("Cabin", [0, 1.22, -0.2], [1.6, 0.55, 2.2], "CarGlass", draw=NEAR["car"]),
            ]}


def streets(rng):
    """Asphalt with lane paint between the junctions, zebra crossings beside each junction, and
    cars parked along the kerbs here and there."""
    out = []
    span = PITCH - ROAD
    zebra = 3.0
    dashes = span / 6
    lo, hi = min(STREETS), max(STREETS)
    for a in STREETS:
        for b in range(lo, hi):
            mid = (b + 0.5) * PITCH
            # Along x at z = a * PITCH, then along z at x = a * PITCH.
            for axis, (x, z, yaw) in enumerate([(mid, a * PITCH, 0), (a * PITCH, mid, 90)]):
                tag = "X" if axis == 0 else "Z"
                out.append({"name": f"Road{tag}_{a + 4}_{b + 4}", "position": [x, 0.01, z], "rotation": [0, yaw, 0],
                            "scale": [span - 2 * zebra, 0.02, ROAD],
                            "components": [renderer(BOX, "RoadLanes", NEAR["marking"], False)]})
                for end in (-1, 1):
                    along = end * (span / 2 - zebra / 2)
                    zx, zz = (x + along, z) if axis == 0 else (x, z + along)
                    out.append({"name": f"Crossing{tag}_{a + 4}_{b + 4}_{'AB'[end > 0]}", "position": [zx, 0.012, zz],
                                # The box's v (its local z) runs across the road: stripes lie along it.
                                "rotation": [0, yaw, 0], "scale": [zebra, 0.02, ROAD],
                                "components": [renderer(BOX, "Zebra", NEAR["marking"], False)]})
                # None on the middle three streets each way, where the traffic loop and the story play.
                if rng.random() < 0.3 and a not in (-1, 0, 1):
                    side = (ROAD / 2 - 1.3) * (1 if rng.random() < 0.5 else -1)
                    along = (rng.random() - 0.5) * (span - 16)
                    px, pz = (x + along, z + side) if axis == 0 else (x + side, z + along)
                    if not blocked(px - 3, pz - 3, px + 3, pz + 3, 2):
                        out.append(parked_car(f"Parked{tag}_{a + 4}_{b + 4}", px, pz, 90 - yaw, rng))
    for x in STREETS:
        for z in STREETS:
            out.append({"name": f"Junction_{x + 4}_{z + 4}", "position": [x * PITCH, 0.01, z * PITCH],
                        "scale": [ROAD, 0.02, ROAD],
                        "components": [renderer(BOX, "Asphalt", NEAR["marking"], False)]})
    return out


def nav_strips():
    """The walkable ground: the streets alone, kerb to kerb and the pavements beside them, so the
    bake spends no time inside the blocks and agents keep to the streets."""
    width = ROAD + 2 * PAVEMENT + 2 * KERB
    length = 2 * EDGE
    out = []
    for a in STREETS:
        out.append({"name": f"WalkX_{a + 4}", "position": [0, -0.5, a * PITCH],
                    "components": [{"type": "NavMeshSource", "size": [length, 1, width]}]})
        out.append({"name": f"WalkZ_{a + 4}", "position": [a * PITCH, -0.5, 0],
                    "components": [{"type": "NavMeshSource", "size": [width, 1, length]}]})
    return out


def extend(objects):
    rng = random.Random(SEED)
    city = {"name": "City", "children": [
        {"name": "Blocks", "children": [block(i, j, rng) for i in range(-4, 4) for j in range(-4, 4)]},
        {"name": "Streets", "children": streets(rng)},
        {"name": "Walkways", "children": nav_strips()},
    ]}
    objects.append(city)

    # The ground reaches past the last street; it no longer carries the navmesh, the streets do.
    ground = find(objects, "Ground")
    size = GROUND
    ground["components"] = [c for c in ground["components"] if c["type"] != "NavMeshSource"]
    for c in ground["components"]:
        if c["type"] == "BoxCollider":
            c["size"] = [size, 1, size]
        if c["type"] == "MeshRenderer":
            c["castShadows"] = False
    surface = find(objects, "Ground/Surface")
    # The plane mesh is 10 m a side; out past the city the fog takes it.
    surface["scale"] = [size / 10 * 1.6, 1, size / 10 * 1.6]
    for c in surface["components"]:
        c["castShadows"] = False

    # A high sun from behind the spawn point, a little to the west: shadows fall along the streets
    # the hero first looks down, so he starts in the light and the facades on his right are lit.
    sun = find(objects, "Sun")
    sun["rotation"] = [55, 20, 0]
    sun["components"][0].update({"intensity": 1.15, "color": "#FFF1DC"})

    # Nothing past the fog is drawn.
    for name in ("HeroCamera", "VehicleCamera"):
        cam = next(c for c in find(objects, name)["components"] if c["type"] == "Camera")
        cam["farClipPlane"] = 420
