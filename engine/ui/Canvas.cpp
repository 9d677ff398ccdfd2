/*
 * Works out how layout units map to screen pixels, and answers questions about canvases by walking
 * from an object up through its parents. The scale and size are computed from the current screen
 * on each call, so a resize needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Screen.h"

namespace sky {

// Blending logarithms makes opposite ratios cancel: twice the width and half the height at match
// 0.5 give log values 1 and -1, so the scale is 1, where a plain average would give 1.25. A
// reference size of zero or less turns scaling off.
float Canvas::GetScaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const glm::vec2 screen = Screen::GetSize();
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(w + (h - w) * match);
}

glm::vec2 Canvas::GetSize() const {
    return Screen::GetSize() / GetScaleFactor();
}

// Converts pixels to canvas units by proportion: a safe area starting 100 px into a 2000 px wide
// screen starts at 50 on a canvas 1000 units wide.
Rect Canvas::GetSafeRect(glm::vec2 canvasSize) const {
    if (!safeArea) return {0, 0, canvasSize.x, canvasSize.y};
    const glm::vec2 screen = Screen::GetSize();
    const Rect safe = Screen::GetSafeArea();
    const glm::vec2 lo = safe.GetMin() / screen * canvasSize, size = safe.GetSize() / screen * canvasSize;
    return {lo.x, lo.y, size.x, size.y};
}

// Each canvas met on the way up replaces the previous one, so the topmost wins, even when it is
// disabled.
Canvas* Canvas::FindRoot(const GameObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
    return root;
}

// An object with no canvas on or above it yields true.
bool Canvas::AreCanvasesEnabled(const GameObject& object) {
    bool enabled = true;
    for (const Transform* t = &object.GetTransform(); t && enabled; t = t->GetParent())
        t->GetGameObject().ForEachComponent<Canvas>([&](const Canvas& c) { enabled = enabled && c.IsEnabled(); });
    return enabled;
}

SKY_REGISTER(Canvas, sky::Component) {
    type.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("safeArea", &Canvas::safeArea)
        .Field("coversPlay", &Canvas::coversPlay)
        .ReadOnly("scaleFactor", &Canvas::GetScaleFactor);
}

}  // namespace sky
