"""The ads manager with its two ad-network adapters and the two analytics services, for the Game scene.

They survive scene loads and live for the whole run; a copy in a scene loaded again gives way to the
one already running. The SDK key and the ad unit ids are configuration of the build: nothing the game
writes (logs, analytics, reports) may contain them.
"""

from scene_kit import find, rect

# The SDK key and the unit ids are in the templates (content/templates/AdsManager.json); the boot
# scene holds the same three, so a run from boot keeps those and a Game scene started on its own
# still has analytics and ads.
SERVICES = ["Firebase", "ByteBrew", "AdsManager"]

# The screens the game manager shows the MREC on. The MREC sits at the left of the screen's middle
# (600 x 500 units) and the banner across the top right (640 x 100): these windows keep to the top
# right beneath the banner, beside the MREC on a landscape screen and above it on an upright one.
MREC_WINDOWS = ["Windows/PauseWindow", "Windows/FailWindow"]
BESIDE_MREC = rect([1, 1], [-40, -118], [800, 600])


def services():
    return [{"name": name, "template": name} for name in SERVICES]


def extend(objects):
    objects.extend(services())
    for path in MREC_WINDOWS:
        layout = find(objects, path)["components"]
        layout[[c["type"] for c in layout].index("UIRect")] = BESIDE_MREC
