/*
 * Builds a Bullet capsule from radius, total height and axis under the object's scale. The setters
 * rebuild it only on a real change, while direct writes show up by comparison with the values of
 * the last build.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky {

void CapsuleCollider::SetRadius(float r) {
    if (radius == r) return;
    radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (height == h) return;
    height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (direction == axis) return;
    direction = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale, bool) {
    builtRadius_ = radius;
    builtHeight_ = height;
    // The raw value is kept, even when out of range, so a bad direction does not look like a
    // change at each check.
    builtDirection_ = direction;
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Error("{}: capsule direction {} is not 0, 1 or 2; using 1 (Y)", GetGameObject().GetPath(),
                   direction);
        axis = 1;
    }
    const float along = scale[axis];
    // A capsule stays round, so the larger cross scale wins: for axis Y and scale (2, 3, 4), along
    // is 3 and across is 4.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(std::isfinite(radius) ? std::abs(radius) * across : 0.f, 1e-4f);
    // Bullet wants the length without the ends: height 2 and radius 0.5 leave 1. A height below
    // the diameter leaves 0, a sphere.
    const float cylinder = std::max((std::isfinite(height) ? std::abs(height) : 0.f) * along - 2 * r, 0.f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

bool CapsuleCollider::ShapeFieldsChanged() const {
    return radius != builtRadius_ || height != builtHeight_ || direction != builtDirection_;
}

SKY_REGISTER(CapsuleCollider, sky::Collider) {
    type.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace sky
