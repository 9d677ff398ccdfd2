#pragma once
#include <glm/vec2.hpp>

namespace sky {

class Button;
class Component;
class GameObject;

/// Pointer queries over the layouts of the enabled canvases, for clicks and touches.
/// Draw order: root canvases by sortingOrder (then scene order), each drawn depth first in
/// hierarchy order, so later elements lie on top.
class UISystem {
public:
    /// True when a widget takes the player's input: `interactable`, enabled, its object active in
    /// the hierarchy, every canvas above it enabled and every canvas group above it interactable.
    [[nodiscard]] static bool AcceptsInput(const Component& widget, bool interactable);
    /// The topmost element under a screen point that catches pointers (an image or label marked
    /// as a raycast target, a button, a toggle) with a UIRect; nullptr when none.
    [[nodiscard]] static GameObject* Raycast(glm::vec2 screenPoint);
    /// The button on the topmost element under the point or above it in the hierarchy, if it takes
    /// input; nullptr when the point hits nothing, hits no button, or the button is locked.
    [[nodiscard]] static Button* FindButtonAt(glm::vec2 screenPoint);
    /// Clicks the button or toggle under the point as a player would; false when nothing took it.
    static bool ClickAt(glm::vec2 screenPoint);
};

}  // namespace sky
