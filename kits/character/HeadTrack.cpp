#include "kits/character/HeadTrack.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kits/character/LockOn.h"
#include "kits/character/Steering.h"

namespace sky::character {

void HeadTrack::SetTarget(GameObject* lookAt) {
    target = lookAt ? &lookAt->GetTransform() : nullptr;
}

void HeadTrack::Start() {
    if (head) restLocal_ = head->GetLocalRotation();
    started_ = true;
}

const Transform* HeadTrack::CurrentTarget() const {
    if (target) return target.Get();
    const LockOn* lockOn = GetComponent<LockOn>();
    const GameObject* locked = lockOn && lockOn->IsActiveAndEnabled() ? lockOn->GetTarget() : nullptr;
    return locked ? &locked->GetTransform() : nullptr;
}

bool HeadTrack::IsHeldByIK() const {
    const Animator* animator = GetComponent<Animator>();
    return animator && animator->IsActiveAndEnabled() && animator->GetLookAtWeight() > 0;
}

void HeadTrack::LateUpdate() {
    if (!head) return;
    // This runs after the animator's IK pass, so it would undo an IK look-at every frame: while
    // the look-at has weight it holds the head, and tracking starts over from rest once it lets go.
    if (IsHeldByIK()) {
        tracking_ = false;
        offset_ = glm::quat(1, 0, 0, 0);
        return;
    }
    const Transform& body = GetTransform();
    glm::quat wanted(1, 0, 0, 0);
    tracking_ = false;
    if (const Transform* lookAt = CurrentTarget()) {
        // Direction to the target in the body's axes: yaw about its up, pitch about its right.
        const glm::vec3 d = body.InverseTransformDirection(lookAt->GetPosition() - head->GetPosition());
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        if (flat > 1e-4f || std::abs(d.y) > 1e-4f) {
            const float yaw = glm::degrees(std::atan2(d.x, d.z));
            const float pitch = glm::degrees(std::atan2(d.y, flat));
            if (std::abs(yaw) <= maxYaw) {
                tracking_ = true;
                const float p = std::clamp(pitch, -maxPitch, maxPitch);
                wanted = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                         glm::angleAxis(glm::radians(-p), glm::vec3(1, 0, 0));
            }
        }
    }
    offset_ = Steering::RotateTowards(offset_, wanted, turnSpeed * Time::DeltaTime());
    // The rest pose seen in body axes, turned by the offset, then back to the head's parent.
    const Transform* parent = head->GetParent();
    const glm::quat parentWorld = parent ? parent->GetRotation() : glm::quat(1, 0, 0, 0);
    const glm::quat bodyWorld = body.GetRotation();
    const glm::quat restInBody = glm::inverse(bodyWorld) * parentWorld * restLocal_;
    head->SetRotation(bodyWorld * offset_ * restInBody);
}

void HeadTrack::OnDisable() {
    tracking_ = false;
    offset_ = glm::quat(1, 0, 0, 0);
    if (head && started_) head->SetLocalRotation(restLocal_);
}

SKY_REGISTER(HeadTrack, sky::Component) {
    type.Field("head", &HeadTrack::head)
        .Field("target", &HeadTrack::target)
        .Field("maxYaw", &HeadTrack::maxYaw)
        .Field("maxPitch", &HeadTrack::maxPitch)
        .Field("turnSpeed", &HeadTrack::turnSpeed)
        .ReadOnly("isTracking", &HeadTrack::IsTracking)
        .ReadOnly("isHeldByIK", &HeadTrack::IsHeldByIK)
        .Op("SetTarget", &HeadTrack::SetTarget);
}

}  // namespace sky::character
