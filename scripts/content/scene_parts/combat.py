"""How a fight reads in the Game scene: the hero's hurt on the HUD and in the sound player, and
his death, which loses the level once his fall has played."""
from scene_kit import bind, find, full_rect, image, rect

# LevelFail's own wait: the fall plays out before the HUD goes and the failure tone sounds; the
# failure screen follows 3 s later.
HERO_FALL_TIME = 2


def hit_feedback():
    feedback = "HUD/HitFeedback"
    return {"name": "HitFeedback",
            # The flash tints the whole view, notch margins included.
            "components": [{**full_rect(), "ignoreSafeArea": True}, {"type": "DamageIndicator", "health": "Hero", "flash": f"{feedback}/Flash",
                                         "marker": f"{feedback}/Marker"}],
            "children": [
                {"name": "Flash", "active": False,
                 "components": [full_rect(), image("HurtFlash", raycastTarget=False)]},
                {"name": "Marker", "active": False, "components": [rect([0.5, 0.5], [0, 300], [56, 56]),
                                                  image("HurtMarker", raycastTarget=False)]},
            ]}


def extend(objects):
    hero = find(objects, "Hero")
    hero.setdefault("set", {})["HealthController"] = {
        "onReceiveDamage": [bind("HUD/HitFeedback", "DamageIndicator.Hurt"),
                            bind("SoundPlayer", "AudioPlayer.playSFX", "HeroHurt")],
        "onDead": [bind("GameManager", "GameManager.LevelFail", HERO_FALL_TIME)],
    }
    # Under the bars and buttons, so the flash tints the view rather than the HUD.
    find(objects, "HUD")["children"].insert(0, hit_feedback())
