"""The on-screen controls of a handheld device in the Game scene: a stick for the left thumb to
walk (and drive), one for the right thumb to look, and round buttons to jump and attack standing in
for Space and the left mouse button. PlayerTouchControls hides them on other devices."""
from scene_kit import bind, button, find, image, rect, text

CENTRE = [0.5, 0.5]


def stick(name, anchor, pos, size):
    """A round base with its knob in the middle; the knob follows the thumb."""
    knob = size * 2 // 5
    return {"name": name,
            "components": [rect(anchor, pos, [size, size], CENTRE), image("TouchStickBase"),
                           {"type": "TouchJoystick", "handle": f"HUD/TouchControls/{name}/Knob"}],
            "children": [{"name": "Knob", "components": [rect(CENTRE, [0, 0], [knob, knob], CENTRE),
                                                         image("TouchStickKnob")]}]}


def round_button(name, pos, sprite, label, key):
    return {"name": name,
            "components": [rect([1, 0], pos, [140, 140], CENTRE), image(sprite),
                           {"type": "TouchButton", "key": key}],
            "children": [{"name": "Label", "components": [{"type": "UIRect", "anchorMin": [0, 0],
                                                           "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                          text(label, 34, minFontSize=22)]}]}


def touch_controls():
    driving = {"name": "DrivingControls", "active": False,
               "children": [button("BtnLeave", [1, 0], [-180, 320], [200, 80], "ButtonRed", "Leave",
                                   [bind("Traffic", "VehicleInputManager.GetOut")])]}
    return {"name": "TouchControls",
            "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                           {"type": "PlayerTouchControls", "moveStick": "HUD/TouchControls/MoveStick",
                            "lookStick": "HUD/TouchControls/LookStick", "hero": "Hero",
                            "heroCamera": "HeroCamera", "drivingControls": "HUD/TouchControls/DrivingControls"}],
            "children": [
                # Along the edges, clear of the hero in the middle at every screen shape; the look
                # stick beside the weapon buttons, clear of the pause button and the phone call above.
                stick("MoveStick", [0, 0], [200, 200], 280),
                stick("LookStick", [1, 0], [-470, 230], 200),
                round_button("BtnJump", [-100, 572], "TouchButtonGreen", "Jump", "Space"),
                round_button("BtnAttack", [-100, 420], "TouchButtonRed", "Hit", "Mouse0"),
                driving,
            ]}


def extend(objects):
    find(objects, "HUD")["children"].append(touch_controls())
