/*
 * Combines the group settings that apply to an object by climbing its parents. The three queries
 * share one walk and differ only in how they fold each group in; with no enabled group they return
 * 1, true and true.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace sky {
namespace {

/// Calls `fn` for each enabled group from the object upwards until a group ignores its parents.
template <class Fn>
void ForEachGroup(const GameObject& object, Fn fn) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        bool stop = false;
        for (const CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>()) {
            // Skipped before the flag below is read, so a disabled group cannot cut off the
            // parents either.
            if (!g->IsEnabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the inner loop, so the other groups on the same object still count; only
        // the objects above are left out.
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::GetAlphaFor(const GameObject& object) {
    float alpha = 1;
    // Clamping each factor keeps a group with alpha 2 from brightening one at 0.5: the result
    // stays 0.5. Two groups at 0.5 give 0.25.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= std::clamp(g.alpha, 0.f, 1.f); });
    return alpha;
}

bool CanvasGroup::IsInteractableFor(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

SKY_REGISTER(CanvasGroup, sky::Component) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace sky
