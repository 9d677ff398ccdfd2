"""Builders for scene descriptions shared by the scene generators and their parts."""


def rect(anchor, pos, size, pivot=None):
    """A UI rectangle anchored at one point of its parent (x, y in 0..1); its pivot is that point
    too unless given, so a corner element is placed from its own corner."""
    return {"type": "UIRect", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or anchor,
            "anchoredPosition": pos, "sizeDelta": size}


def full_rect():
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(sprite, **extra):
    return {"type": "Image", "sprite": sprite, **extra}


def text(value, size=36, color="#FFFFFF", **extra):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": 4, **extra}


def canvas(order=0, covers_play=False):
    """A screen canvas whose elements keep to the safe area, clear of notches and rounded corners;
    windows that stop play to be read may cover the hero."""
    c = {"type": "Canvas", "safeArea": True}
    if order:
        c["sortingOrder"] = order
    if covers_play:
        c["coversPlay"] = True
    return c


# Labels that sit straight on the world keep a dark rim, so they read on a white wall as on asphalt.
OUTLINE = "#000000D0"


def bind(target, call, arg=None):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, anchor, pos, size, sprite, label, on_click, extra_children=(), font=34):
    return {"name": name,
            "components": [rect(anchor, pos, size, [0.5, 0.5]), image(sprite), {"type": "Button", "onClick": on_click}],
            "children": [{"name": "Label", "components": [full_rect(), text(label, font, minFontSize=font * 2 // 3)]},
                         *extra_children]}


def window(name, title, title_color, children):
    """An 800 x 600 panel in the middle of the screen (it fits the narrowest phone held upright),
    its title across the top 260..170 units above the centre."""
    return {"name": name, "active": False,
            "components": [rect([0.5, 0.5], [0, 0], [800, 600]), image("Panel")],
            "children": [{"name": "Title", "components": [rect([0.5, 1], [0, -40], [700, 90]),
                                                          text(title, 64, title_color, minFontSize=40)]},
                         *children]}


def find(objects, path):
    """The object description at "A/B/C" among `objects`, for scene parts that adjust others."""
    head, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == head:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError(path)
