#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/foundation/Rect.h"

namespace sky {

/// Root of a screen layout. Layouts are authored for `referenceResolution` and scaled to the
/// screen: the scale blends the width and height ratios (geometrically) by `matchWidthOrHeight`
/// (0 follows the width, 1 the height). With `safeArea` on, the canvas's elements are placed in the
/// screen's safe area (Screen::GetSafeArea) rather than the whole screen. Disabling the canvas hides
/// it and its children and stops their clicks.
class Canvas : public Component {
public:
    /// Screen pixels per layout unit.
    [[nodiscard]] float GetScaleFactor() const;
    /// The screen's size in layout units.
    [[nodiscard]] glm::vec2 GetSize() const;
    /// Where the canvas's elements go, in the units of a canvas `canvasSize` big: the screen's safe
    /// area while `safeArea` is on, else all of it.
    [[nodiscard]] Rect GetSafeRect(glm::vec2 canvasSize) const;
    /// The outermost canvas on the object or above it (it sets the scale and the order), or nullptr.
    [[nodiscard]] static Canvas* FindRoot(const GameObject& object);
    /// True when every canvas above the object (on it or a parent) is enabled.
    [[nodiscard]] static bool AreCanvasesEnabled(const GameObject& object);

    /// Drawing order among canvases: higher draws later, on top.
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    /// Keep the elements clear of notches and rounded corners.
    bool safeArea = false;
    /// The canvas holds windows that stop play to be read (pause, level end, offers): they may
    /// cover the hero, which the HUD never does.
    bool coversPlay = false;
};

}  // namespace sky
