#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Color.h"

namespace sky {
class Renderer;
class Template;
}

namespace sky::game {

/// How a hurt enemy shows it. Hurt (bound to its health's damage event) makes its renderers glow
/// `flashColor`, fading over `flashTime`; slides it `knockback` units away from where the blow came
/// from over `knockbackTime` (its navigation agent follows the move); and shows `healthBar`, a bar
/// above its head that faces the camera, with `healthFill` scaled to the share of health left, until
/// `barTime` passes without a blow. The bar hides at death; a dead enemy is not pushed. Each blow
/// also leaves a copy of `hitEffect` (sparks) where it landed.
class HitReaction final : public Component {
public:
    /// Configured: glow of a blow.
    Color flashColor{1, 0.25f, 0.1f, 1};
    float flashTime = 0.18f;
    /// Configured: distance and seconds of the slide a blow gives (0: none).
    float knockback = 0.35f;
    float knockbackTime = 0.15f;
    /// Configured: the bar's root (hidden until a blow) and its fill, scaled along x from the left.
    Ref<GameObject> healthBar;
    Ref<Transform> healthFill;
    /// Configured: seconds the bar stays after the last blow.
    float barTime = 3;
    /// Configured: the effect made where a blow lands (none: no effect).
    Ref<Template> hitEffect;
    /// Configured: height above the object's feet where blows land.
    float hitHeight = 1.1f;

    /// A blow was taken.
    void Hurt();
    /// True while the glow of a blow lasts.
    [[nodiscard]] bool IsFlashing() const { return flashLeft_ > 0; }

protected:
    /// Checks the configured values, remembers the bar's full width and hides it.
    void Start() override;
    /// Fades the glow, moves the slide, keeps the bar in step with the health.
    void Update() override;
    /// Turns the bar to the camera once everything has moved.
    void LateUpdate() override;

private:
    struct Glow {
        Ref<Renderer> renderer;
        Color original;
    };
    void CollectRenderers();
    void SetGlow(float amount);
    void ShowBar(bool shown);
    /// A copy of the hit effect on the side the blow came from.
    void ShowHit(const glm::vec3* from);

    std::vector<Glow> glows_;
    bool collected_ = false;
    float flashLeft_ = 0;
    float pushLeft_ = 0;
    glm::vec3 pushVelocity_{0};
    float barLeft_ = 0;
    glm::vec3 fillScale_{1};
    glm::vec3 fillPosition_{0};
};

}  // namespace sky::game
