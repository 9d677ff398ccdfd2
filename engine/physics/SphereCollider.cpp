/*
 * Builds the Bullet sphere and remembers the radius it came from, so ShapeFieldsChanged can notice
 * a write to the public field that bypassed SetRadius.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"

namespace sky {

void SphereCollider::SetRadius(float r) {
    if (radius == r) return;
    radius = r;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale, bool) {
    builtRadius_ = radius;
    const float s = std::max({scale.x, scale.y, scale.z});
    // Radius -0.5 at scale (1, 2, 1) gives 1; a non-finite radius ends at the 1e-4 floor.
    const float r = std::isfinite(radius) ? std::abs(radius) * s : 0.f;
    return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
}

bool SphereCollider::ShapeFieldsChanged() const {
    return radius != builtRadius_;
}

SKY_REGISTER(SphereCollider, sky::Collider) {
    type.Field("radius", &SphereCollider::radius);
}

}  // namespace sky
