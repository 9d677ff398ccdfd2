#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/foundation/Color.h"
#include "engine/render/Renderer.h"

namespace sky {

/// A polyline (ropes, beams). Points are world positions when `useWorldSpace`, else local to the
/// object. Out-of-range indices are refused with a log line.
class LineRenderer : public Renderer {
public:
    [[nodiscard]] int GetPositionCount() const { return static_cast<int>(positions_.size()); }
    /// Grows with points at the origin or cuts the list; a negative count is taken as 0 with a log line.
    void SetPositionCount(int count);
    /// Point `index`; the origin with a log line when out of range.
    [[nodiscard]] glm::vec3 GetPosition(int index) const;
    void SetPosition(int index, const glm::vec3& position);
    /// Replaces every point (the count follows the list).
    void SetPositions(const std::vector<glm::vec3>& positions) { positions_ = positions; }
    [[nodiscard]] const std::vector<glm::vec3>& GetPositions() const { return positions_; }
    /// Point `index` in world space, whatever `useWorldSpace` says.
    [[nodiscard]] glm::vec3 GetWorldPosition(int index) const;
    /// Box around the world points, grown by half the widest width; empty at the object's position.
    [[nodiscard]] Bounds GetBounds() const override;

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;

private:
    [[nodiscard]] bool InRange(int index, const char* operation) const;

    std::vector<glm::vec3> positions_;
};

}  // namespace sky
