/*
 * Shows a blow on an enemy with a fading glow, a short slide, a health bar and a spark effect.
 * Hurt sets the countdowns flashLeft_, pushLeft_ and barLeft_, and Update runs them down each
 * frame and applies the result. A new blow restarts a countdown instead of adding to it. Start has
 * to run first, because Update works out the fill's size and place from the full values recorded
 * there.
 */
#include "game/characters/HitReaction.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "kits/character/HealthController.h"

namespace sky::game {
namespace {

constexpr const char* kEmission = "_EmissionColor";
/// How far out from the body's middle towards the blow the sparks appear.
constexpr float kHitReach = 0.35f;

}  // namespace

void HitReaction::Start() {
    // Each name is paired with a pointer to its field, so the loop can correct the value in place.
    // isfinite is needed for infinity, which would pass the >= 0 test.
    for (auto [name, value] : {std::pair{"flashTime", &flashTime}, std::pair{"knockback", &knockback},
                               std::pair{"knockbackTime", &knockbackTime}, std::pair{"barTime", &barTime}}) {
        if (std::isfinite(*value) && *value >= 0) continue;
        Log::Error("{}: HitReaction.{} must be 0 or more (got {}); using 0", GetGameObject().GetPath(), name, *value);
        *value = 0;
    }
    if (healthFill) {
        fillScale_ = healthFill->GetLocalScale();
        fillPosition_ = healthFill->GetLocalPosition();
    }
    ShowBar(false);
}

void HitReaction::CollectRenderers() {
    collected_ = true;
    const Transform* bar = healthBar ? &healthBar->GetTransform() : nullptr;
    for (Renderer* renderer : GetGameObject().GetComponentsInChildren<Renderer>(true)) {
        // The bar's own renderers are left out so that it keeps its colours during a flash.
        if (bar && renderer->GetTransform().IsChildOf(*bar)) continue;
        const Material* shared = renderer->GetSharedMaterial();
        const Color* emission = shared ? shared->colors.Find(kEmission) : nullptr;
        glows_.push_back({Ref<Renderer>(renderer), emission ? *emission : Color::Black()});
    }
}

// Blends from each renderer's original colour (amount 0) to flashColor (amount 1): an original red
// of 0.2 and a flash red of 1 give 0.6 at amount 0.5.
void HitReaction::SetGlow(float amount) {
    for (const Glow& glow : glows_) {
        Renderer* renderer = glow.renderer.Get();
        if (!renderer) continue;
        const Color& from = glow.original;
        renderer->GetMaterial()->SetColor(
            kEmission, Color(from.r + (flashColor.r - from.r) * amount, from.g + (flashColor.g - from.g) * amount,
                             from.b + (flashColor.b - from.b) * amount, 1));
    }
}

void HitReaction::ShowBar(bool shown) {
    if (healthBar && healthBar->IsActiveSelf() != shown) healthBar->SetActive(shown);
}

void HitReaction::Hurt() {
    // Must come before SetGlow, or the glow itself would be recorded as the original colour.
    if (!collected_) CollectRenderers();
    // The floor keeps the countdown above 0 even with flashTime 0. Update then runs the fade at
    // least once and restores the colours.
    flashLeft_ = std::max(flashTime, 1e-3f);
    SetGlow(1);
    // The killing blow (health at 0, its death about to be told) flashes only.
    const auto* health = GetComponent<character::HealthController>();
    glm::vec3 source;
    const bool sourced = health && health->GetLastDamageSource(source);
    ShowHit(sourced ? &source : nullptr);
    if (!health || health->GetCurrentHealth() <= 0) {
        barLeft_ = 0;
        ShowBar(false);
        return;
    }
    barLeft_ = barTime;
    ShowBar(true);
    if (!(knockback > 0) || !sourced) return;
    glm::vec3 away = GetTransform().GetPosition() - source;
    away.y = 0;
    // A blow from straight above or from the same spot has no horizontal direction, and
    // normalizing a zero vector would put NaN into the position.
    if (glm::dot(away, away) < 1e-6f) return;
    const float time = std::max(knockbackTime, 1e-3f);
    pushLeft_ = time;
    // Speed is distance over time: 0.35 units in 0.15 s is about 2.33 units per second.
    pushVelocity_ = glm::normalize(away) * (knockback / time);
}

void HitReaction::ShowHit(const glm::vec3* from) {
    if (!hitEffect) return;
    const glm::vec3 feet = GetTransform().GetPosition();
    glm::vec3 at = feet + glm::vec3(0, hitHeight, 0);
    if (from) {
        glm::vec3 toward = *from - feet;
        toward.y = 0;
        if (glm::dot(toward, toward) > 1e-6f) at += glm::normalize(toward) * kHitReach;
    }
    hitEffect->Instantiate(at, glm::quat(1, 0, 0, 0));
}

void HitReaction::Update() {
    const float dt = Time::DeltaTime();
    if (flashLeft_ > 0) {
        // Stopping at exactly 0 makes the last SetGlow call restore the original colours in full.
        flashLeft_ = std::max(0.f, flashLeft_ - dt);
        SetGlow(flashLeft_ / std::max(flashTime, 1e-3f));
    }
    const auto* health = GetComponent<character::HealthController>();
    const bool dead = health && health->IsDead();
    if (pushLeft_ > 0 && !dead) {
        // The last step is cut to the time left, so a long frame cannot push further than
        // `knockback`.
        const float step = std::min(dt, pushLeft_);
        pushLeft_ -= step;
        Transform& self = GetTransform();
        self.SetPosition(self.GetPosition() + pushVelocity_ * step);
    }
    if (barLeft_ > 0) barLeft_ -= dt;
    ShowBar(barLeft_ > 0 && !dead);
    if (!healthFill || !health || !healthBar || !healthBar->IsActiveSelf()) return;
    // A maximum of 0 is taken as 1 to avoid dividing by zero.
    const float share = std::clamp(static_cast<float>(health->GetCurrentHealth()) /
                                       static_cast<float>(std::max(health->GetMaxHealth(), 1)),
                                   0.f, 1.f);
    // For a fill one unit wide around its pivot, scale 2 and share 0.25 give a width of 0.5 and a
    // shift of 2 * 0.75 * 0.5 = 0.75 to the left, so the left edge stays at -1.
    healthFill->SetLocalScale({fillScale_.x * share, fillScale_.y, fillScale_.z});
    // Shrinks toward its left end, as a bar empties.
    healthFill->SetLocalPosition(fillPosition_ - glm::vec3(fillScale_.x * (1 - share) * 0.5f, 0, 0));
}

void HitReaction::LateUpdate() {
    if (!healthBar || !healthBar->IsActiveSelf()) return;
    // Copying the camera's rotation keeps the bar parallel to the screen wherever it stands in
    // view.
    if (const Camera* camera = Camera::GetMain()) healthBar->GetTransform().SetRotation(camera->GetTransform().GetRotation());
}

SKY_REGISTER(HitReaction, sky::Component) {
    type.Field("flashColor", &HitReaction::flashColor)
        .Field("flashTime", &HitReaction::flashTime)
        .Field("knockback", &HitReaction::knockback)
        .Field("knockbackTime", &HitReaction::knockbackTime)
        .Field("healthBar", &HitReaction::healthBar)
        .Field("healthFill", &HitReaction::healthFill)
        .Field("barTime", &HitReaction::barTime)
        .Field("hitEffect", &HitReaction::hitEffect)
        .Field("hitHeight", &HitReaction::hitHeight)
        .ReadOnly("isFlashing", &HitReaction::IsFlashing)
        .Op("Hurt", &HitReaction::Hurt);
}

}  // namespace sky::game
