#pragma once
#include <glm/vec2.hpp>

namespace sky {

/// An axis-aligned rectangle: position of its bottom-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    [[nodiscard]] glm::vec2 GetMin() const { return {x, y}; }
    [[nodiscard]] glm::vec2 GetMax() const { return {x + width, y + height}; }
    [[nodiscard]] glm::vec2 GetSize() const { return {width, height}; }
    [[nodiscard]] glm::vec2 GetCenter() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inside or on the edge.
    [[nodiscard]] bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace sky
