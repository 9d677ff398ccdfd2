/*
 * Turns an edge-length vector into a Bullet box and remembers the size it used, so that direct
 * writes to the field can be noticed.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>
#include <glm/common.hpp>

#include "engine/core/Register.h"
#include "engine/physics/BulletMath.h"

namespace sky {

void BoxCollider::SetSize(const glm::vec3& edges) {
    if (size == edges) return;
    size = edges;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale, bool) {
    builtSize_ = size;
    // Degenerate boxes keep a sliver of thickness so Bullet's margins stay sane.
    const glm::vec3 half = glm::max(glm::abs(size) * scale * 0.5f, glm::vec3(1e-3f));
    // Bullet takes half edges: size (2, 0, 4) at scale 1 gives (1, 0.001, 2).
    return std::make_unique<btBoxShape>(ToBt(half));
}

bool BoxCollider::ShapeFieldsChanged() const {
    return size != builtSize_;
}

SKY_REGISTER(BoxCollider, sky::Collider) {
    type.Field("size", &BoxCollider::size);
}

}  // namespace sky
