/*
 * Tips the body over by 90 degrees when the character's health reports death, and stands it up
 * again when it no longer does. Start records the standing pose from which every later pose is
 * computed. Update notices death and revival, calls Fall once to fix the axis, then Pose each
 * frame until the body lies. Pose leaves its turn and lift in tip_ and lift_, which LateUpdate
 * applies to the limbs for as long as the character is down.
 */
#include "kits/character/DeathPose.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "kits/character/HealthController.h"

namespace sky::character {
namespace {

constexpr glm::vec3 kUp{0, 1, 0};
constexpr float kDefaultFallTime = 0.7f;

}  // namespace

void DeathPose::Start() {
    if (!std::isfinite(fallTime) || fallTime < 0) {
        Log::Error("{}: DeathPose.fallTime must be 0 or more seconds (got {}); using {}", GetGameObject().GetPath(),
                   fallTime, kDefaultFallTime);
        fallTime = kDefaultFallTime;
    }
    if (!body) {
        Log::Error("{}: DeathPose has no body to lay down; the character dies standing", GetGameObject().GetPath());
        return;
    }
    standPosition_ = body->GetLocalPosition();
    standRotation_ = body->GetLocalRotation();
    limbStances_.clear();
    // A missing limb still gets an entry, so the indices of limbStances_ match those of limbs.
    for (const Ref<Transform>& limb : limbs)
        limbStances_.push_back(limb ? Stance{limb->GetLocalPosition(), limb->GetLocalRotation()} : Stance{});
    // Reached only with a body; until then Update and LateUpdate do nothing.
    started_ = true;
}

float DeathPose::GetFallAmount() const {
    if (!fallen_) return 0;
    // A fallTime of 0 counts as fully fallen at once, which also avoids dividing by zero.
    return fallTime > 0 ? std::min(elapsed_ / fallTime, 1.f) : 1.f;
}

void DeathPose::Fall() {
    const Transform& self = GetTransform();
    // The default is to fall backward; a known damage source that is not straight above or below
    // makes the body fall away from it instead.
    glm::vec3 away = -self.GetForward();
    glm::vec3 from;
    if (const HealthController* health = GetComponent<HealthController>(); health && health->GetLastDamageSource(from))
        if (glm::vec3 d = self.GetPosition() - from; d.x * d.x + d.z * d.z > 1e-6f) away = d;
    away.y = 0;
    // A vertical direction has no length left once flattened, so a fixed one stands in to keep
    // normalize valid.
    if (glm::dot(away, away) < 1e-6f) away = glm::vec3(0, 0, -1);
    // Turning about up x away carries the top of the body toward `away`.
    const glm::vec3 axis = glm::normalize(glm::cross(kUp, glm::normalize(away)));
    const Transform* parent = body->GetParent();
    // The body is posed in its parent's space, so the world axis has to be brought into that
    // space.
    axis_ = parent ? glm::inverse(parent->GetRotation()) * axis : axis;
    elapsed_ = 0;
    fallen_ = true;
    lying_ = false;
}

void DeathPose::Pose(float amount) {
    // Falling speeds up as it goes, as a toppling body does.
    const float angle = glm::radians(90.f) * amount * amount;
    // Halfway through the fall, an amount of 0.5 gives 90 * 0.25 = 22.5 degrees.
    tip_ = glm::angleAxis(angle, axis_);
    // Zero while upright, the full lyingHeight at 90 degrees.
    lift_ = std::sin(angle) * lyingHeight;
    body->SetLocalPosition(tip_ * standPosition_ + kUp * lift_);
    body->SetLocalRotation(tip_ * standRotation_);
}

void DeathPose::LateUpdate() {
    if (!started_ || !fallen_) return;
    for (size_t i = 0; i < limbs.size() && i < limbStances_.size(); ++i) {
        if (!limbs[i]) continue;
        limbs[i]->SetLocalPosition(tip_ * limbStances_[i].position + kUp * lift_);
        limbs[i]->SetLocalRotation(tip_ * limbStances_[i].rotation);
    }
}

void DeathPose::Update() {
    if (!started_ || !body) return;
    const HealthController* health = GetComponent<HealthController>();
    const bool dead = health && health->IsDead();
    if (dead && !fallen_) Fall();
    if (!dead && fallen_) {
        // Revival snaps back to the recorded stances without a blend, and clearing the flag lets a
        // later death start a new fall.
        fallen_ = false;
        body->SetLocalPosition(standPosition_);
        body->SetLocalRotation(standRotation_);
        for (size_t i = 0; i < limbs.size() && i < limbStances_.size(); ++i) {
            if (!limbs[i]) continue;
            limbs[i]->SetLocalPosition(limbStances_[i].position);
            limbs[i]->SetLocalRotation(limbStances_[i].rotation);
        }
        return;
    }
    // Once lying, the body is left alone, while LateUpdate goes on posing the limbs from the last
    // tip_ and lift_.
    if (!fallen_ || lying_) return;
    elapsed_ += Time::DeltaTime();
    Pose(GetFallAmount());
    lying_ = GetFallAmount() >= 1;
}

SKY_REGISTER(DeathPose, sky::Component) {
    type.Field("body", &DeathPose::body)
        .Field("limbs", &DeathPose::limbs)
        .Field("fallTime", &DeathPose::fallTime)
        .Field("lyingHeight", &DeathPose::lyingHeight)
        .ReadOnly("fallAmount", &DeathPose::GetFallAmount)
        .ReadOnly("isFallen", &DeathPose::IsFallen);
}

}  // namespace sky::character
