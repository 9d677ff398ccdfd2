#!/usr/bin/env python3
"""Writes the figures' keyframe clips (content/assets/anim/clips/*.json): the hero's, the
pedestrians', the robot's and the drone's.

Poses are Euler degrees on the limb joints: -x swings an arm or leg forward, +x bends a knee
back, -x bends an elbow forward, +z lifts the right arm out to the side (-z the left).
Run it again after changing a pose; the output is the same on every run.
"""
import json
import pathlib
import sys

OUT = pathlib.Path(__file__).resolve().parents[2] / "content/assets/anim/clips"

JOINTS = {
    "sr": "ShoulderR", "er": "ShoulderR/ElbowR", "sl": "ShoulderL", "el": "ShoulderL/ElbowL",
    "hr": "HipR", "kr": "HipR/KneeR", "hl": "HipL", "kl": "HipL/KneeL",
    # Only the clips that lean the trunk name it: the others leave it to the death fall.
    "bd": "Body",
}

STAND = {"sr": [0, 0, 8], "er": [-12, 0, 0], "sl": [0, 0, -8], "el": [-12, 0, 0],
         "hr": [0, 0, 0], "kr": [0, 0, 0], "hl": [0, 0, 0], "kl": [0, 0, 0]}
SIT = {"sr": [-45, 0, 6], "er": [-35, 0, 0], "sl": [-45, 0, -6], "el": [-35, 0, 0],
       "hr": [-85, 0, 4], "kr": [85, 0, 0], "hl": [-85, 0, -4], "kl": [85, 0, 0]}


def pose(**joints):
    p = {k: list(v) for k, v in STAND.items()}
    p.update({k: list(v) for k, v in joints.items()})
    return p


def stride(swing, knee, arm):
    """A walking or running cycle: the legs swing in turn, the arms against them."""
    a = pose(hr=[-swing, 0, 0], kr=[knee * 0.3, 0, 0], hl=[swing, 0, 0], kl=[knee, 0, 0],
             sr=[swing * arm, 0, 8], sl=[-swing * arm, 0, -8], er=[-25, 0, 0], el=[-25, 0, 0])
    b = pose(hr=[swing, 0, 0], kr=[knee, 0, 0], hl=[-swing, 0, 0], kl=[knee * 0.3, 0, 0],
             sr=[-swing * arm, 0, 8], sl=[swing * arm, 0, -8], er=[-25, 0, 0], el=[-25, 0, 0])
    return [(0, a), (0.5, b), (1, a)]


def run_cycle():
    """A sprint: a long stride, the arms pumping with bent elbows against the legs, the trunk
    leaning into it, and a flight phase after each push-off with both feet off the ground (the
    trailing heel folded up, the front leg reaching)."""
    lean = [10, 0, 0]

    def half():
        # h/k: the stance leg's hip and knee, oh/ok: the swinging leg's, a/oa: their shoulders.
        return [
            # contact: the front foot lands under the hips
            dict(h=[-25, 0, 0], k=[10, 0, 0], oh=[25, 0, 0], ok=[75, 0, 0], a=[45, 0, 0], oa=[-55, 0, 0]),
            # mid-stance: the swinging heel passes high under the hips
            dict(h=[-2, 0, 0], k=[22, 0, 0], oh=[-35, 0, 0], ok=[115, 0, 0], a=[5, 0, 0], oa=[-10, 0, 0]),
            # push-off: the stance leg drives back, the other knee comes up
            dict(h=[32, 0, 0], k=[15, 0, 0], oh=[-65, 0, 0], ok=[75, 0, 0], a=[-50, 0, 0], oa=[40, 0, 0]),
            # flight: both feet off the ground
            dict(h=[28, 0, 0], k=[80, 0, 0], oh=[-50, 0, 0], ok=[30, 0, 0], a=[-35, 0, 0], oa=[30, 0, 0]),
        ]

    keys = []
    for i, (side, other) in enumerate((("r", "l"), ("l", "r"))):
        for j, f in enumerate(half()):
            sign = 1 if side == "r" else -1
            joints = {f"h{side}": f["h"], f"k{side}": f["k"], f"h{other}": f["oh"], f"k{other}": f["ok"],
                      f"s{side}": [f["a"][0], 0, 8 * sign], f"s{other}": [f["oa"][0], 0, -8 * sign],
                      "er": [-95, 0, 0], "el": [-95, 0, 0], "bd": lean}
            keys.append((round(0.5 * i + 0.125 * j, 4), pose(**joints)))
    keys.append((1, keys[0][1]))
    return keys


GUARD = dict(sr=[-40, 0, 10], er=[-100, 0, 0], sl=[-40, 0, -10], el=[-100, 0, 0])
ARMS_UP = dict(sr=[-165, 0, 10], er=[-10, 0, 0], sl=[-165, 0, -10], el=[-10, 0, 0])
SITTING = [(0, SIT), (1, SIT)]
# Astride a motorbike: the trunk leaning to the bars, the arms reaching for them, the knees drawn
# up to the pegs (the riding code's IK then puts the hands and feet on the bike's holds).
RIDE = dict(SIT, bd=[18, 0, 0], sr=[-60, 0, 8], er=[-25, 0, 0], sl=[-60, 0, -8], el=[-25, 0, 0],
            hr=[-70, 0, 8], kr=[100, 0, 0], hl=[-70, 0, -8], kl=[100, 0, 0])

CLIPS = {
    "Idle": [(0, pose()), (0.5, pose(sr=[-4, 0, 9], sl=[-4, 0, -9], er=[-16, 0, 0], el=[-16, 0, 0])), (1, pose())],
    "Walk": stride(35, 50, 0.8),
    "Run": run_cycle(),
    "Jump": [(0, pose(hr=[-20, 0, 0], kr=[40, 0, 0], hl=[-20, 0, 0], kl=[40, 0, 0])),
             (0.3, pose(sr=[-150, 0, 25], sl=[-150, 0, -25], hr=[-50, 0, 0], kr=[80, 0, 0], hl=[-10, 0, 0], kl=[30, 0, 0])),
             (1, pose(sr=[-60, 0, 30], sl=[-60, 0, -30], hr=[-30, 0, 0], kr=[50, 0, 0], hl=[-10, 0, 0], kl=[20, 0, 0]))],
    "Punch": [(0, pose(**GUARD)), (0.3, pose(**{**GUARD, "sr": [-30, 30, 10], "er": [-120, 0, 0]})),
              (0.4, pose(**{**GUARD, "sr": [-90, 0, 0], "er": [0, 0, 0]})), (1, pose(**GUARD))],
    "Kick": [(0, pose(**GUARD)), (0.3, pose(**GUARD, hr=[-60, 0, 0], kr=[100, 0, 0])),
             (0.45, pose(**GUARD, hr=[-90, 0, 0], kr=[0, 0, 0])), (1, pose(**GUARD))],
    "Shoot": [(0, pose(sr=[-90, 0, 0], er=[0, 0, 0])), (1, pose(sr=[-90, 0, 0], er=[0, 0, 0]))],
    "Hit": [(0, pose()), (0.3, pose(sr=[25, 0, 35], sl=[25, 0, -35], er=[-40, 0, 0], el=[-40, 0, 0], kr=[20, 0, 0], kl=[20, 0, 0])),
            (1, pose())],
    "Death": [(0, pose()), (0.5, pose(sr=[-30, 0, 70], sl=[-30, 0, -70], hr=[-20, 0, 8], hl=[10, 0, -8], kr=[30, 0, 0])),
              (1, pose(sr=[0, 0, 85], sl=[0, 0, -85], er=[0, 0, 0], el=[0, 0, 0], hr=[0, 0, 12], hl=[0, 0, -12], kr=[10, 0, 0]))],
    "Climb": [(0, pose(sr=[-170, 0, 15], er=[-30, 0, 0], sl=[-130, 0, -15], el=[-70, 0, 0], hr=[-60, 0, 0], kr=[80, 0, 0], hl=[-20, 0, 0], kl=[30, 0, 0])),
              (0.5, pose(sr=[-130, 0, 15], er=[-70, 0, 0], sl=[-170, 0, -15], el=[-30, 0, 0], hr=[-20, 0, 0], kr=[30, 0, 0], hl=[-60, 0, 0], kl=[80, 0, 0])),
              (1, pose(sr=[-170, 0, 15], er=[-30, 0, 0], sl=[-130, 0, -15], el=[-70, 0, 0], hr=[-60, 0, 0], kr=[80, 0, 0], hl=[-20, 0, 0], kl=[30, 0, 0]))],
    "ClimbUp": [(0, pose(**ARMS_UP)), (0.6, pose(sr=[-60, 0, 10], sl=[-60, 0, -10], er=[-90, 0, 0], el=[-90, 0, 0], hr=[-80, 0, 0], kr=[100, 0, 0])),
                (1, pose())],
    "RopeFly": [(0, pose(sr=[-170, 0, 5], er=[0, 0, 0], sl=[-20, 0, -50], hr=[20, 0, 0], kr=[50, 0, 0], hl=[35, 0, 0], kl=[70, 0, 0])),
                (0.5, pose(sr=[-170, 0, 5], er=[0, 0, 0], sl=[-10, 0, -60], hr=[30, 0, 0], kr=[60, 0, 0], hl=[20, 0, 0], kl=[45, 0, 0])),
                (1, pose(sr=[-170, 0, 5], er=[0, 0, 0], sl=[-20, 0, -50], hr=[20, 0, 0], kr=[50, 0, 0], hl=[35, 0, 0], kl=[70, 0, 0]))],
    "RopeLaunch": [(0, pose(**GUARD)), (0.5, pose(sr=[-160, 0, 5], er=[0, 0, 0])), (1, pose(sr=[-170, 0, 5], er=[0, 0, 0], sl=[-20, 0, -50]))],
    "Fall": [(0, pose(sr=[-120, 0, 60], sl=[-120, 0, -60], hr=[-30, 0, 0], kr=[40, 0, 0], hl=[10, 0, 0], kl=[30, 0, 0])),
             (0.5, pose(sr=[-140, 0, 40], sl=[-140, 0, -40], hr=[10, 0, 0], kr=[30, 0, 0], hl=[-30, 0, 0], kl=[40, 0, 0])),
             (1, pose(sr=[-120, 0, 60], sl=[-120, 0, -60], hr=[-30, 0, 0], kr=[40, 0, 0], hl=[10, 0, 0], kl=[30, 0, 0]))],
    "Land": [(0, pose(hr=[-50, 0, 0], kr=[90, 0, 0], hl=[-50, 0, 0], kl=[90, 0, 0], sr=[-40, 0, 30], sl=[-40, 0, -30])), (1, pose())],
    "Sit": SITTING,
    "Ride": [(0, RIDE), (1, RIDE)],
    "PullCar": [(0, pose(**GUARD)), (0.5, pose(sr=[-80, 0, 0], er=[0, 0, 0], sl=[-80, 0, 0], el=[0, 0, 0], hr=[-20, 0, 0], kr=[30, 0, 0])),
                (1, pose(sr=[-40, 0, 0], er=[-60, 0, 0], sl=[-40, 0, 0], el=[-60, 0, 0]))],
    "Claw": [(0, pose(**GUARD)), (0.3, pose(**{**GUARD, "sr": [-100, -30, 20], "er": [-10, 0, 0]})),
             (0.65, pose(**{**GUARD, "sl": [-100, 30, -20], "el": [-10, 0, 0]})), (1, pose(**GUARD))],
    "Cast": [(0, pose(**GUARD)), (0.4, pose(sr=[-90, 0, -5], er=[0, 0, 0], sl=[-90, 0, 5], el=[0, 0, 0], hr=[-15, 0, 0], kl=[20, 0, 0])),
             (1, pose(**GUARD))],
    "Spin": [(0, pose(sr=[0, 0, 80], sl=[0, 0, -80], er=[0, 0, 0], el=[0, 0, 0])),
             (1, pose(sr=[-20, 0, 90], sl=[-20, 0, -90], er=[0, 0, 0], el=[0, 0, 0]))],
}


# The pedestrians' looks (pedestrian_figure.py) share their joints; a clip poses each look's, and
# the animator leaves the looks not shown alone.
PEDESTRIAN_LOOKS = ["Commuter", "Jogger", "Student", "Shopper", "Courier"]
PEDESTRIAN_STAND = {"sr": [0, 0, 6], "er": [-8, 0, 0], "sl": [0, 0, -6], "el": [-8, 0, 0],
                    "hr": [0, 0, 0], "kr": [0, 0, 0], "hl": [0, 0, 0], "kl": [0, 0, 0]}


def pedestrian(**joints):
    p = {k: list(v) for k, v in PEDESTRIAN_STAND.items()}
    p.update({k: list(v) for k, v in joints.items()})
    return p


def stroll(swing, knee, arm):
    """An unhurried walk: a short stride, the arms swinging loosely, the knee of the leg passing
    under the body bent, the landing leg nearly straight."""
    def side(limb):  # the arms hang a little out from the body
        return 6 if limb == "r" else -6

    def step(f, b):  # f: the leg swinging forward, b: the leg behind
        return pedestrian(**{f"h{f}": [-swing, 0, 0], f"k{f}": [round(knee * 0.2, 2), 0, 0],
                             f"h{b}": [round(swing * 0.8, 2), 0, 0], f"k{b}": [round(knee * 0.5, 2), 0, 0],
                             f"s{f}": [round(swing * arm, 2), 0, side(f)], f"s{b}": [round(-swing * arm, 2), 0, side(b)],
                             "er": [-15, 0, 0], "el": [-15, 0, 0]})

    def passing(f, b):  # the swinging leg passes the standing one
        return pedestrian(**{f"h{f}": [-8, 0, 0], f"k{f}": [knee, 0, 0], f"h{b}": [6, 0, 0], f"k{b}": [4, 0, 0],
                             "er": [-12, 0, 0], "el": [-12, 0, 0]})
    return [(0, step("r", "l")), (0.25, passing("l", "r")), (0.5, step("l", "r")), (0.75, passing("r", "l")),
            (1, step("r", "l"))]


PEDESTRIAN_CLIPS = {
    "Idle": [(0, pedestrian()), (0.5, pedestrian(sr=[-3, 0, 7], sl=[3, 0, -7], er=[-12, 0, 0], el=[-10, 0, 0],
                                                 hl=[0, 0, -3], kl=[6, 0, 0])), (1, pedestrian())],
    "Walk": stroll(24, 38, 0.7),
    # Knocked off the feet: the arms fly up, then the body goes limp as it lands.
    "Fall": [(0, pedestrian()),
             (0.25, pedestrian(sr=[-150, 0, 35], sl=[-140, 0, -40], er=[-30, 0, 0], el=[-40, 0, 0],
                               hr=[-35, 0, 5], kr=[50, 0, 0], hl=[-10, 0, -5], kl=[20, 0, 0])),
             (1, pedestrian(sr=[-110, 0, 70], sl=[-100, 0, -75], er=[-20, 0, 0], el=[-10, 0, 0],
                            hr=[-25, 0, 10], kr=[35, 0, 0], hl=[-5, 0, -8], kl=[15, 0, 0]))],
}


def pedestrian_joints():
    return {f"{look}/{short}": f"{look}/{path}" for look in PEDESTRIAN_LOOKS for short, path in JOINTS.items()
            if short != "bd"}


def pedestrian_keys(keys):
    """The same pose on every look's joints."""
    return [(t, {f"{look}/{short}": v for look in PEDESTRIAN_LOOKS for short, v in p.items()}) for t, p in keys]


ROBOT_JOINTS = {"al": "Body/ArmL", "ar": "Body/ArmR", "ll": "Body/LegL", "lr": "Body/LegR",
                "kl": "Body/LegL/KneeL", "kr": "Body/LegR/KneeR"}
ROBOT_STAND = {"al": [0, 0, -6], "ar": [0, 0, 6], "ll": [0, 0, 0], "lr": [0, 0, 0], "kl": [0, 0, 0], "kr": [0, 0, 0]}


def robot(**joints):
    p = {k: list(v) for k, v in ROBOT_STAND.items()}
    p.update({k: list(v) for k, v in joints.items()})
    return p


def robot_stride(swing):
    """A heavy, stiff-armed march."""
    a = robot(ll=[-swing, 0, 0], lr=[swing, 0, 0], kl=[swing * 0.6, 0, 0], al=[swing * 0.5, 0, -6], ar=[-swing * 0.5, 0, 6])
    b = robot(ll=[swing, 0, 0], lr=[-swing, 0, 0], kr=[swing * 0.6, 0, 0], al=[-swing * 0.5, 0, -6], ar=[swing * 0.5, 0, 6])
    return [(0, a), (0.5, b), (1, a)]


AIM = dict(al=[-85, 0, 0], ar=[-85, 0, 0])
ROBOT_CLIPS = {
    "Idle": [(0, robot()), (0.5, robot(al=[-5, 0, -8], ar=[-5, 0, 8])), (1, robot())],
    "Walk": robot_stride(22),
    "Follow": robot_stride(34),
    "Attack0": [(0, robot()), (0.4, robot(**AIM)), (0.7, robot(al=[-95, 0, 0], ar=[-95, 0, 0])), (1, robot(**AIM))],
    "Attack1": [(0, robot()), (0.4, robot(al=[-150, 0, -20], ar=[-150, 0, 20])), (0.6, robot(al=[-70, 0, 0], ar=[-70, 0, 0])),
                (1, robot())],
    "Hit": [(0, robot()), (0.3, robot(al=[30, 0, -30], ar=[30, 0, 30], kl=[25, 0, 0], kr=[25, 0, 0])), (1, robot())],
    "Dead": [(0, robot()), (1, robot(al=[-20, 0, -80], ar=[-20, 0, 80], ll=[-20, 0, -10], lr=[-20, 0, 10]))],
}

DRONE_ROTORS = ["Body/RotorFL", "Body/RotorFR", "Body/RotorBL", "Body/RotorBR"]


def drone_spin(turns):
    """Every rotor turning `turns` times a loop, neighbours the other way, in 120 degree steps."""
    steps = turns * 3
    bones = []
    for i, path in enumerate(DRONE_ROTORS):
        sign = 1 if i in (0, 3) else -1
        keys = [{"time": round(k / steps, 6), "rotation": [0, sign * 120 * (k % 3), 0]} for k in range(steps + 1)]
        bones.append({"bone": path, "keys": keys})
    return {"type": "AnimationClip", "bones": bones}


def clip_json(keys, joints):
    """The bones a clip's first pose names, in the joints' order."""
    bones = []
    for short, path in joints.items():
        if short not in keys[0][1]:
            continue
        bones.append({"bone": path, "keys": [{"time": t, "rotation": p[short]} for t, p in keys]})
    return {"type": "AnimationClip", "bones": bones}


def render(clip):
    text = json.dumps(clip, indent=None, separators=(", ", ": "))
    return text.replace('{"bone"', '\n  {"bone"') + "\n"


def clips():
    """Every clip file's name and text."""
    out = {}
    for name, keys in CLIPS.items():
        out[f"Hero{name}"] = render(clip_json(keys, JOINTS))
    for name, keys in PEDESTRIAN_CLIPS.items():
        out[f"Pedestrian{name}"] = render(clip_json(pedestrian_keys(keys), pedestrian_joints()))
    for name, keys in ROBOT_CLIPS.items():
        out[f"Robot{name}"] = render(clip_json(keys, ROBOT_JOINTS))
    out["DroneSpin"] = render(drone_spin(4))
    return out


def main():
    if sys.argv[1:] == ["--check"]:
        # CI: the checked-in clips must be exactly what this script writes.
        stale = [n for n, text in clips().items() if not (OUT / f"{n}.json").exists()
                 or (OUT / f"{n}.json").read_text() != text]
        if stale:
            print(f"clips {', '.join(stale)} differ from what scripts/content/figure_clips.py writes: "
                  "run the script and commit the result")
            sys.exit(1)
        sys.exit(0)
    OUT.mkdir(parents=True, exist_ok=True)
    for name, text in clips().items():
        (OUT / f"{name}.json").write_text(text)


if __name__ == "__main__":
    main()
