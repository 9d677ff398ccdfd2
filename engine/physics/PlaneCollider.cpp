/*
 * Builds a fixed Bullet plane for static colliders and yields no shape for moving ones.
 */
#include "engine/physics/PlaneCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky {

std::unique_ptr<btCollisionShape> PlaneCollider::BuildShape(const glm::vec3&, bool moving) {
    if (moving) {
        Log::Error("{}: a plane collider cannot move with a rigidbody; it is left out",
                   GetGameObject().GetPath());
        return nullptr;
    }
    // Local plane y = 0: placement and tilt come from the collision object's pose, and scale is
    // ignored.
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
}

// The shape is built from constants alone, so there is no field to compare.
bool PlaneCollider::ShapeFieldsChanged() const {
    return false;
}

SKY_REGISTER(PlaneCollider, sky::Collider) {}

}  // namespace sky
