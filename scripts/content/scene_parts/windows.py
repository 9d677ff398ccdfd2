"""Keys for the Game scene's windows and pop-ups (Enter or Y accepts, Backspace or N declines; the
pointer stays free while one is up), and the failure screen clearing the phone and the offer."""
from scene_kit import bind, find

# Window, its accept button, its decline button (None: nothing to decline).
SHORTCUTS = [
    ("HUD/PhonePopUp", "BtnAnswer", "BtnDecline"),
    ("Windows/MissionOfferWindow", "BtnAccept", "BtnDecline"),
    ("Windows/PauseWindow", "BtnResume", None),
    ("Windows/SuccessWindow", "BtnContinue", None),
    ("Windows/FailWindow", "BtnRestart", "BtnHome"),
]


def extend(objects):
    for path, accept, decline in SHORTCUTS:
        keys = {"type": "WindowShortcuts", "acceptButton": f"{path}/{accept}"}
        if decline:
            keys["declineButton"] = f"{path}/{decline}"
        find(objects, path)["components"].append(keys)
    # A lost level ends a ringing call or an open offer: the failure screen is the one to answer.
    handlers = find(objects, "WindowHandlers")
    handlers["components"].append({"type": "GameEventListener", "gameEvent": "EventFail", "response": [
        bind("HUD/PhonePopUp", "GameObject.SetActive", False),
        bind("Windows/MissionOfferWindow", "GameObject.SetActive", False)]})
