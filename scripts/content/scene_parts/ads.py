"""The ads manager with its two ad-network adapters and the two analytics services, for the Game scene.

They survive scene loads and live for the whole run; a copy in a scene loaded again gives way to the
one already running. The SDK key and the ad unit ids are configuration of the build: nothing the game
writes (logs, analytics, reports) may contain them.
"""

# The SDK key and the unit ids are in the templates (content/templates/AdsManager.json); the boot
# scene holds the same three, so a run from boot keeps those and a Game scene started on its own
# still has analytics and ads.
SERVICES = ["Firebase", "ByteBrew", "AdsManager"]


def services():
    return [{"name": name, "template": name} for name in SERVICES]


def extend(objects):
    objects.extend(services())
