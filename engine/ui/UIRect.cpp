/*
 * Resolves an element's rectangle from its ancestors. ComputeRect climbs to the nearest canvas or
 * element, recursing through elements, and Place applies the anchors to what comes back. Nothing
 * is cached, so each call walks the hierarchy again.
 */
#include "engine/ui/UIRect.h"

#include "engine/core/Register.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace sky {

Rect UIRect::Place(const Rect& parent) const {
    const glm::vec2 pMin = parent.GetMin(), pSize = parent.GetSize();
    // In an 800 x 600 parent, both anchors at 0.5 with sizeDelta 100 give a box at (350, 250);
    // anchors 0 and 1 with sizeDelta -20 give 780 x 580 at (10, 10).
    const glm::vec2 lo = pMin + anchorMin * pSize, hi = pMin + anchorMax * pSize;
    const glm::vec2 size = hi - lo + sizeDelta;
    const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

Rect UIRect::ComputeRect(glm::vec2 canvasSize) const {
    // A canvas covers the screen; an element sits in the nearest element above it, or in the
    // canvas's safe area when a canvas comes first.
    const Rect whole{0, 0, canvasSize.x, canvasSize.y};
    if (GetGameObject().GetComponent<Canvas>()) return whole;
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        const GameObject& go = t->GetGameObject();
        if (const Canvas* c = go.GetComponent<Canvas>())
            return Place(ignoreSafeArea ? whole : c->GetSafeRect(canvasSize));
        // Objects with neither component are passed over.
        if (const UIRect* r = go.GetComponent<UIRect>()) return Place(r->ComputeRect(canvasSize));
    }
    return Place(whole);
}

Rect UIRect::GetScreenRect() const {
    const Canvas* canvas = Canvas::FindRoot(GetGameObject());
    const float scale = canvas ? canvas->GetScaleFactor() : 1.f;
    // At scale 2 a 1920 x 1080 screen is laid out as 960 x 540 units, then multiplied back to
    // pixels.
    const Rect r = ComputeRect(Screen::GetSize() / scale);
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

SKY_REGISTER(UIRect, sky::Component) {
    type.Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("pivot", &UIRect::pivot)
        .Field("anchoredPosition", &UIRect::anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta)
        .Field("ignoreSafeArea", &UIRect::ignoreSafeArea)
        .Field("allowOverlap", &UIRect::allowOverlap);
}

}  // namespace sky
