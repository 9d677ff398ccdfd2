#include "engine/animation/IKSolver.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace sky {
namespace {

constexpr float kTiny = 1e-6f;

/// Any unit vector at right angles to unit `v`.
glm::vec3 Perpendicular(const glm::vec3& v) {
    const glm::vec3 axis = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, axis));
}

/// The part of `v` at right angles to unit `axis`, as a unit vector; zero when there is none.
glm::vec3 Across(const glm::vec3& v, const glm::vec3& axis) {
    const glm::vec3 p = v - glm::dot(v, axis) * axis;
    const float length = glm::length(p);
    return length > kTiny ? p / length : glm::vec3(0);
}

}  // namespace

glm::quat IKSolver::FromTo(const glm::vec3& from, const glm::vec3& to) {
    const float lengths = glm::length(from) * glm::length(to);
    if (lengths < kTiny) return {1, 0, 0, 0};
    const glm::vec3 a = from / glm::length(from);
    const glm::vec3 b = to / glm::length(to);
    const float cosine = glm::dot(a, b);
    if (cosine < -1 + 1e-6f) return glm::angleAxis(glm::pi<float>(), Perpendicular(a));
    // Half-way quaternion: (1 + cos, a x b) normalised is the rotation by the angle between.
    const glm::vec3 axis = glm::cross(a, b);
    return glm::normalize(glm::quat(1 + cosine, axis.x, axis.y, axis.z));
}

void IKSolver::SolveLimb(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                         float positionWeight, const glm::quat& rotation, float rotationWeight) {
    positionWeight = std::clamp(positionWeight, 0.f, 1.f);
    rotationWeight = std::clamp(rotationWeight, 0.f, 1.f);
    if (positionWeight > 0) {
        const glm::vec3 a = upper.GetPosition();
        const glm::vec3 b = lower.GetPosition();
        const glm::vec3 c = end.GetPosition();
        const float l1 = glm::distance(a, b);
        const float l2 = glm::distance(b, c);
        const glm::vec3 goal = c + (target - c) * positionWeight;
        const float reach = glm::distance(a, goal);
        if (l1 > kTiny && l2 > kTiny && reach > kTiny) {
            const glm::vec3 dir = (goal - a) / reach;
            // The limb can neither fold past its shortest nor stretch past its longest.
            const float d = std::clamp(reach, std::abs(l1 - l2) + kTiny, l1 + l2);
            // The side the joint bends to: the mid joint's offset from the line root to end, carried
            // round with the limb's swing towards the goal. A straight limb bends towards the upper
            // bone's forward axis (knees forward; arms are authored with a slight bend).
            glm::vec3 side(0);
            if (const float span = glm::distance(a, c); span > kTiny) {
                const glm::vec3 along = (c - a) / span;
                const glm::vec3 bend = Across(b - a, along);
                if (bend != glm::vec3(0)) side = Across(glm::cross(glm::cross(along, bend), dir), dir);
            }
            if (side == glm::vec3(0)) side = Across(upper.GetForward(), dir);
            if (side == glm::vec3(0)) side = Perpendicular(dir);
            const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.f, 1.f);
            const float sinA = std::sqrt(std::max(0.f, 1 - cosA * cosA));
            const glm::vec3 mid = a + l1 * (cosA * dir + sinA * side);
            const glm::vec3 tip = a + d * dir;
            upper.SetRotation(FromTo(b - a, mid - a) * upper.GetRotation());
            const glm::vec3 b1 = lower.GetPosition();
            lower.SetRotation(FromTo(end.GetPosition() - b1, tip - b1) * lower.GetRotation());
        }
    }
    if (rotationWeight > 0) end.SetRotation(glm::slerp(end.GetRotation(), rotation, rotationWeight));
}

void IKSolver::SolveLookAt(Transform& head, const glm::vec3& point, float weight) {
    weight = std::clamp(weight, 0.f, 1.f);
    const glm::vec3 to = point - head.GetPosition();
    if (weight <= 0 || glm::length(to) < kTiny) return;
    const glm::quat before = head.GetRotation();
    head.LookAt(point);
    head.SetRotation(glm::slerp(before, head.GetRotation(), weight));
}

}  // namespace sky
