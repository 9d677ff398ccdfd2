#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/foundation/Rect.h"

namespace sky {

class Canvas;

/// Where a layout element sits inside its parent's rectangle (the parent element's, or the whole
/// canvas at the top). Anchors are fractions of the parent rectangle; with both anchors equal the
/// element has the size `sizeDelta` and its pivot sits `anchoredPosition` from the anchor point,
/// with anchors apart the element stretches and `sizeDelta` adds to the anchored span. Layout units
/// are the canvas's (see Canvas); an element on the canvas's own object covers the canvas, and the
/// canvas's children are placed in its safe area unless they ignore it. Rotation and scale of the
/// transform are not applied (an image's picture alone turns with its object, UiDrawList).
class UIRect : public Component {
public:
    /// The rectangle in layout units for a canvas of `canvasSize` units.
    [[nodiscard]] Rect ComputeRect(glm::vec2 canvasSize) const;
    /// The rectangle in screen pixels, scaled by the root canvas (scale 1 without one).
    [[nodiscard]] Rect GetScreenRect() const;
    /// True when the screen point (pixels, origin bottom left) falls inside GetScreenRect.
    [[nodiscard]] bool HitTest(glm::vec2 screenPoint) const { return GetScreenRect().Contains(screenPoint); }

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};
    /// Placed in the whole screen, not the canvas's safe area (a backdrop, a marker on a world point).
    bool ignoreSafeArea = false;
    /// Designed to lie over or under other elements (a backing plate, a marker that follows the
    /// world): the layout check does not count its overlaps, nor those of what it holds.
    bool allowOverlap = false;

private:
    /// This element's rectangle inside a parent rectangle.
    [[nodiscard]] Rect Place(const Rect& parent) const;
};

}  // namespace sky
