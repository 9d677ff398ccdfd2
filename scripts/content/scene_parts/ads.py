"""The ads manager with its two ad-network adapters and the two analytics services, for the Game scene.

They survive scene loads and live for the whole run; a copy in a scene loaded again gives way to the
one already running. The SDK key and the ad unit ids are configuration of the build: nothing the game
writes (logs, analytics, reports) may contain them.
"""

from scene_kit import bind

MAX_SDK_KEY = "v22CGmGnjydnLUmHEC1LbSoElYDPBkEpZS4RYBRdHO3VnOGwEIwveGQMYqy8iaAp6zadK7H47Znlj0JfDomWOj"
MAX_INTERSTITIAL_UNIT = "0E1B2EEF48483F30"
MAX_REWARDED_UNIT = "097ED7751E26DA42"
ADMOB_APP_ID = "769359CAC812EB95"
ADMOB_BANNER_UNIT = "FB4151B54350F4C5"
ADMOB_MREC_UNIT = "5C0A9E13D7B2486F"


def level_events():
    """The level's start, win and loss reach the analytics service through the scene's shared events."""
    def listen(event, name):
        return {"type": "GameEventListener", "gameEvent": event,
                "response": [bind("Firebase", "FirebaseAnalytics.LogEvent", name)]}
    return [listen("EventGameStart", "level_start"), listen("EventSuccess", "level_complete"),
            listen("EventFail", "level_fail")]


def services():
    return [
        {"name": "Firebase", "components": [{"type": "InitializeFirebase"}, {"type": "FirebaseAnalytics"},
                                            *level_events()]},
        {"name": "ByteBrew", "components": [{"type": "InitializeByteBrew"}, {"type": "ByteBrewCustomEvents"}]},
        {"name": "AdsManager",
         "components": [{"type": "AdsManager", "maxAdNetwork": "AdsManager/MaxAdNetwork",
                         "admobAdNetwork": "AdsManager/AdmobAdNetwork"}],
         "children": [
             {"name": "MaxAdNetwork", "components": [{
                 "type": "MaxAdNetwork", "MaxSdkKey": MAX_SDK_KEY,
                 "InterstitialAdUnitId": MAX_INTERSTITIAL_UNIT, "RewardedAdUnitId": MAX_REWARDED_UNIT}]},
             {"name": "AdmobAdNetwork", "components": [{
                 "type": "AdmobAdNetwork", "AdmobAppId": ADMOB_APP_ID,
                 "bannerAdUnit": ADMOB_BANNER_UNIT, "mRecAdUnit": ADMOB_MREC_UNIT}]},
         ]},
    ]


def extend(objects):
    objects.extend(services())
