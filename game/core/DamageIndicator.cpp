/*
 * Runs two countdowns, one for the flash and one for the marker, and derives each image's opacity
 * from the time left. Hurt refills them and records where the blow came from; Update drains them
 * and re-aims the marker until its time is up. Start has to replace unusable fade times first,
 * because Update divides by them.
 */
#include "game/core/DamageIndicator.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRect.h"

namespace sky::game {
namespace {

// Opacity also decides activation: at 0 the image's object is switched off, above 0 it is switched
// on again.
void Show(Image* image, float alpha) {
    if (!image) return;
    image->color.a = alpha;
    image->GetGameObject().SetActive(alpha > 0);
}

}  // namespace

void DamageIndicator::Start() {
    if (!health) Log::Error("{}: DamageIndicator has no health to watch", GetGameObject().GetPath());
    for (float* time : {&flashTime, &markerTime}) {
        // Infinity would pass the comparison alone, and a countdown from it would never end.
        if (std::isfinite(*time) && *time > 0) continue;
        Log::Error("{}: DamageIndicator fade times must be above 0 seconds (got {}); using 0.5",
                   GetGameObject().GetPath(), *time);
        *time = 0.5f;
    }
    Show(flash.Get(), 0);
    Show(marker.Get(), 0);
}

void DamageIndicator::Hurt() {
    flashLeft_ = flashTime;
    Show(flash.Get(), flashAlpha);
    // The flash has already started, so a blow without a known source still flashes, and an
    // earlier marker just goes on fading.
    if (health && health->GetLastDamageSource(source_)) {
        markerLeft_ = markerTime;
        Show(marker.Get(), 1);
        PlaceMarker();
    }
}

void DamageIndicator::PlaceMarker() {
    UIRect* rect = marker ? marker->GetComponent<UIRect>() : nullptr;
    const Camera* camera = Camera::GetMain();
    if (!rect || !camera || !health) return;
    const Transform& view = camera->GetTransform();
    const glm::vec3 to = source_ - health->GetTransform().GetPosition();
    glm::vec3 ahead = view.GetForward();
    ahead.y = 0;
    // A camera looking straight down has no horizontal heading; its up vector then gives the
    // direction at the top of the screen.
    if (glm::dot(ahead, ahead) < 1e-6f) ahead = view.GetUp();
    ahead.y = 0;
    if (glm::dot(ahead, ahead) < 1e-6f) return;
    ahead = glm::normalize(ahead);
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), ahead);
    // With ahead (0, 0, 1), right is (1, 0, 0): a blow from 5 units along +x gives (5, 0), which
    // puts the marker at (300, 0) for a radius of 300.
    const glm::vec2 onScreen(glm::dot(to, right), glm::dot(to, ahead));
    // A blow from right where the hero stands points nowhere: keep the marker where it was.
    if (glm::dot(onScreen, onScreen) < 1e-6f) return;
    rect->anchoredPosition = glm::normalize(onScreen) * markerRadius;
}

void DamageIndicator::Update() {
    const float dt = Time::DeltaTime();
    if (flashLeft_ > 0) {
        flashLeft_ = std::max(0.f, flashLeft_ - dt);
        Show(flash.Get(), flashAlpha * flashLeft_ / flashTime);
    }
    if (markerLeft_ > 0) {
        markerLeft_ = std::max(0.f, markerLeft_ - dt);
        Show(marker.Get(), markerLeft_ / markerTime);
        PlaceMarker();
    }
}

SKY_REGISTER(DamageIndicator, sky::Component) {
    type.Field("health", &DamageIndicator::health)
        .Field("flash", &DamageIndicator::flash)
        .Field("marker", &DamageIndicator::marker)
        .Field("flashAlpha", &DamageIndicator::flashAlpha)
        .Field("flashTime", &DamageIndicator::flashTime)
        .Field("markerTime", &DamageIndicator::markerTime)
        .Field("markerRadius", &DamageIndicator::markerRadius)
        .Op("Hurt", &DamageIndicator::Hurt);
}

}  // namespace sky::game
