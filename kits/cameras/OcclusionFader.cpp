/*
 * Fades whatever stands between this object and its target, and restores it once the line is
 * clear. LateUpdate lowers the blocking flags, lets MarkBlocking raise them again from this
 * frame's ray hits, then moves each entry of fades_ toward its goal and writes it out through
 * Apply. An entry lasts from the first frame its renderer blocks until it is back at its original
 * opacity. Disabling the component restores all entries at once.
 */
#include "kits/cameras/OcclusionFader.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace sky::cameras {
namespace {

constexpr const char* kColor = "_Color";

}  // namespace

void OcclusionFader::Awake() {
    // The isfinite test is needed for NaN, which would slip past both range comparisons.
    if (!std::isfinite(fadedAlpha) || fadedAlpha < 0 || fadedAlpha > 1) {
        Log::Error("{}: OcclusionFader.fadedAlpha must be within 0..1 (got {}); using 0.3", GetGameObject().GetPath(),
                   fadedAlpha);
        fadedAlpha = 0.3f;
    }
    if (!std::isfinite(fadeTime) || fadeTime < 0) {
        Log::Error("{}: OcclusionFader.fadeTime must be 0 or more seconds (got {}); using 0",
                   GetGameObject().GetPath(), fadeTime);
        fadeTime = 0;
    }
}

bool OcclusionFader::IsFading(const Renderer& renderer) const {
    return std::any_of(fades_.begin(), fades_.end(), [&](const Fade& f) { return f.renderer.Get() == &renderer; });
}

float OcclusionFader::GetAlpha(const Renderer& renderer) const {
    for (const Fade& f : fades_)
        if (f.renderer.Get() == &renderer) return f.alpha;
    return 1;
}

void OcclusionFader::Apply(Fade& fade) {
    if (Renderer* renderer = fade.renderer.Get()) {
        Material* material = renderer->GetMaterial();
        // The colour is read afresh and only its alpha replaced, so a tint changed during the fade
        // survives.
        const Color* now = material->colors.Find(kColor);
        Color color = now ? *now : Color::White();
        color.a = fade.alpha;
        material->SetColor(kColor, color);
    }
}

void OcclusionFader::MarkBlocking(Transform& root) {
    for (Renderer* renderer : root.GetGameObject().GetComponentsInChildren<Renderer>()) {
        // One entry per renderer: a body hit through several colliders, or still fading back,
        // keeps the original opacity recorded first.
        auto it = std::find_if(fades_.begin(), fades_.end(), [&](const Fade& f) { return f.renderer.Get() == renderer; });
        if (it == fades_.end()) {
            Fade fade;
            fade.renderer = renderer;
            const Material* shared = renderer->GetSharedMaterial();
            const Color* color = shared ? shared->colors.Find(kColor) : nullptr;
            // A missing material or colour counts as fully opaque.
            fade.original = fade.alpha = color ? color->a : 1.f;
            fades_.push_back(fade);
            it = fades_.end() - 1;
        }
        it->blocking = true;
    }
}

void OcclusionFader::LateUpdate() {
    for (Fade& f : fades_)
        f.blocking = false;
    if (const Transform* followed = target.Get()) {
        const glm::vec3 eye = GetTransform().GetPosition();
        const glm::vec3 look = followed->GetPosition() + glm::vec3(0, targetHeight, 0);
        const glm::vec3 line = look - eye;
        const float length = glm::length(line);
        // With the eye practically on the look point there is no direction to cast along, and the
        // division below would blow up.
        if (length > 1e-3f) {
            Physics::RaycastAll(eye, line / length, hits_, length, layers, QueryTriggerInteraction::Ignore);
            for (const RaycastHit& hit : hits_) {
                if (!hit.collider || !hit.transform) continue;
                const Transform& other = hit.collider->GetTransform();
                // Tested both ways, because the collider may sit on a parent of the target as well
                // as on a child.
                if (other.IsChildOf(*followed) || followed->IsChildOf(other)) continue;
                MarkBlocking(*hit.transform);
            }
        }
    }
    const float step = fadeTime > 0 ? Time::DeltaTime() / fadeTime : 1.f;
    for (Fade& f : fades_) {
        // Something already clearer than fadedAlpha keeps its own opacity instead of being made
        // more solid.
        const float goal = f.blocking ? std::min(fadedAlpha, f.original) : f.original;
        // Scaling the step by the range makes a full fade last fadeTime whatever the original
        // opacity. Going from 1 to 0.3 over 0.15 s, a frame of 0.03 s moves alpha by 0.2 * 0.7 =
        // 0.14. The floor keeps the step above zero when the range is empty or negative.
        const float range = std::max(f.original - fadedAlpha, 1e-3f);
        f.alpha = f.alpha < goal ? std::min(goal, f.alpha + step * range) : std::max(goal, f.alpha - step * range);
        Apply(f);
    }
    // Clear and back to its own opacity: no longer ours to look after.
    std::erase_if(fades_, [](const Fade& f) { return !f.renderer || (!f.blocking && f.alpha >= f.original); });
}

void OcclusionFader::OnDisable() {
    for (Fade& f : fades_) {
        f.alpha = f.original;
        Apply(f);
    }
    fades_.clear();
}

SKY_REGISTER(OcclusionFader, sky::Component) {
    type.Field("target", &OcclusionFader::target)
        .Field("targetHeight", &OcclusionFader::targetHeight)
        .Field("layers", &OcclusionFader::layers)
        .Field("fadedAlpha", &OcclusionFader::fadedAlpha)
        .Field("fadeTime", &OcclusionFader::fadeTime);
}

}  // namespace sky::cameras
