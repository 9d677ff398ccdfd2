#pragma once
#include "engine/core/Component.h"

namespace sky {

/// Fades and locks a whole branch of a layout: its settings combine with those of the groups
/// above it (alpha multiplies; interactable and blocksRaycasts must hold for every group) up to
/// a group that ignores its parents. Disabled groups have no effect.
class CanvasGroup : public Component {
public:
    /// Product of the alphas of the enabled groups on the object and above it.
    [[nodiscard]] static float GetAlphaFor(const GameObject& object);
    /// False when an enabled group on the object or above it is not interactable.
    [[nodiscard]] static bool IsInteractableFor(const GameObject& object);
    /// False when an enabled group on the object or above it lets pointers through.
    [[nodiscard]] static bool BlocksRaycastsFor(const GameObject& object);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Stops the combination here: groups above this one are not consulted.
    bool ignoreParentGroups = false;
};

}  // namespace sky
