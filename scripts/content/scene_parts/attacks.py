"""The hero's special attacks in the Game scene: a HUD button for each (with a key), the radial
overlay that refills while the attack cools down, a short camera shot per attack, and the web
shot's button. The effects themselves are templates (ClawStrike, FireBird, TornadoEffect...).
Seated in a vehicle the hero cannot strike: the buttons fade out and stop taking clicks and keys,
each keeping its place and cooldown so paths and a refill under way survive the drive."""
from scene_kit import bind, button, find, full_rect, image, rect, text

HERO = "Hero"
BUTTON = [110, 110]
COOLDOWN = 5
# Seconds an attack's camera shot stays on.
SHOT_TIME = 1.2

# Button, label, animator trigger, key, PlayerAbilitySystem field, effect template, spawn point.
ATTACKS = [
    ("BtnClaw", "Claw", "ClawAttack", "1", "clawAtk", "ClawStrike", "StrikePoint"),
    ("BtnFireBird", "Bird", "FireBird", "2", "fireBird", "FireBird", "StrikePoint"),
    ("BtnSlash", "Slash", "SlashCombo", "3", "slashCombo", None, "StrikePoint"),
    ("BtnTornado", "Storm", "Tornado", "4", "tornado", "TornadoEffect", "TornadoPoint"),
]
# Left, above the phone's move stick and clear of the hero: the attacks two by two, the web shot
# on top.
SPOTS = [[80, 420], [200, 420], [80, 540], [200, 540]]
WEB = ("BtnWeb", "Web", "RangeAttack", "R", [80, 660])


def driving_lock():
    """Switched on while the hero sits in a vehicle: the widget is invisible and ignores input."""
    return {"type": "CanvasGroup", "enabled": False, "alpha": 0, "interactable": False, "blocksRaycasts": False}


def attack_button(name, label, trigger, key, pos):
    b = button(name, [0, 0], pos, BUTTON, "ButtonAttack" if name != "BtnWeb" else "ButtonWeb", label,
               [bind(HERO, "Animator.SetTrigger", trigger)], font=28)
    b["components"] += [{"type": "ButtonKey", "key": key}, driving_lock()]
    return b


def overlay(name, label, pos):
    return {"name": f"{name}Cooldown", "active": False,
            "components": [rect([0, 0], pos, BUTTON, [0.5, 0.5]),
                           image("CooldownDial", imageType=1, fillMethod=2, fillOrigin=2, fillAmount=1,
                                 raycastTarget=False),
                           {"type": "AttackCooldown", "cooldownTime": COOLDOWN, "btnAtk": f"HUD/{name}"},
                           driving_lock()],
            "children": [{"name": "Label", "components": [full_rect(), text(label, 28, "#FFFFFF80")]}]}


def camera(name):
    return {"name": name, "active": False,
            "components": [{"type": "VirtualCamera", "priority": 20, "fieldOfView": 55, "follow": HERO,
                            "lookAt": f"{HERO}/StrikePoint", "followOffset": [2.2, 2.2, -4.2], "blendIn": 0.15}]}


def driving_locks(widgets):
    """Locks the attack widgets each time the hero's own parts switch off for a vehicle seat, and
    frees them when they come back."""
    def listen(event, locked):
        return {"type": "GameEventListener", "gameEvent": event,
                "response": [bind(f"HUD/{w}", "CanvasGroup.SetEnabled", locked) for w in widgets]}
    return {"name": "AttacksWhileDriving",
            "components": [listen("EventEnterVehicle", True), listen("EventExitVehicle", False)]}


def extend(objects):
    hud = find(objects, "HUD")["children"]
    cams = []
    powers = {"clawAtk2": {"effectPrefab": "ClawStrike2", "spawnPos": f"{HERO}/StrikePoint"}}
    for (name, label, trigger, key, field, effect, point), pos in zip(ATTACKS, SPOTS):
        hud += [attack_button(name, label, trigger, key, pos), overlay(name, label, pos)]
        cam = f"{name[3:]}Cam"
        cams.append(camera(cam))
        atk = {"spawnPos": f"{HERO}/{point}", "btnAtk": f"HUD/{name}", "imgCooldown": f"HUD/{name}Cooldown",
               "vCam": f"AttackCams/{cam}", "vCamTimeOut": SHOT_TIME}
        if effect:
            atk["effectPrefab"] = effect
        powers[field] = atk
    name, label, trigger, key, pos = WEB
    hud.append(attack_button(name, label, trigger, key, pos))
    objects.append({"name": "AttackCams", "children": cams})
    widgets = [n for n, *_ in ATTACKS] + [f"{n}Cooldown" for n, *_ in ATTACKS] + [WEB[0]]
    objects.append(driving_locks(widgets))
    find(objects, HERO).setdefault("set", {})["PlayerAbilitySystem"] = powers
