#pragma once
// For the physics module's sources only (Bullet's headers are not visible to game code).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"

namespace sky {

/// World pose of a transform; a root object's local values are its world values, read without
/// building its matrix.
inline void ReadPose(const Transform& t, glm::vec3& position, glm::quat& rotation) {
    if (!t.GetParent()) {
        position = t.GetLocalPosition();
        rotation = t.GetLocalRotation();
    } else {
        position = t.GetPosition();
        rotation = t.GetRotation();
    }
}

/// Where a collider's own Bullet object sits: its transform, moved by the collider's centre.
inline btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.GetTransform();
    return ToBt(t.TransformPoint(c.GetCenter()), t.GetRotation());
}

}  // namespace sky
