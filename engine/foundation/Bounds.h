#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace sky {

/// An axis-aligned box in world units, by centre and half size.
struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};

    /// The box spanning two corners, in any order.
    [[nodiscard]] static Bounds FromMinMax(const glm::vec3& a, const glm::vec3& b);
    [[nodiscard]] glm::vec3 GetMin() const { return center - extents; }
    [[nodiscard]] glm::vec3 GetMax() const { return center + extents; }
    [[nodiscard]] glm::vec3 GetSize() const { return extents * 2.f; }
    /// Inside or on the surface.
    [[nodiscard]] bool Contains(const glm::vec3& point) const;
    /// Grows the box to hold the point.
    void Encapsulate(const glm::vec3& point);
    /// Grows the box by `amount` on every side.
    void Expand(float amount) { extents += glm::vec3(amount); }
    /// The axis-aligned box around this box after `matrix` (rotation, scale and translation).
    [[nodiscard]] Bounds Transformed(const glm::mat4& matrix) const;
    bool operator==(const Bounds&) const = default;
};

}  // namespace sky
