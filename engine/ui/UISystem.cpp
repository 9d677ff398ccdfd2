/*
 * Finds the element under a point and passes clicks to controls. Raycast walks the root canvases
 * in draw order and lets each later hit replace the one before, so the hit left at the end is the
 * topmost. FindButtonAt and ClickAt both start from that hit and climb its ancestors, so a hit on
 * a button's label leads to the button.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRect.h"

namespace sky {
namespace {

// `interactable` is not looked at, so a locked button still catches the pointer and shields what
// lies beneath it.
bool CatchesPointers(const GameObject& go) {
    if (!go.GetComponent<UIRect>()) return false;
    if (const Image* i = go.GetComponent<Image>(); i && i->IsEnabled() && i->raycastTarget) return true;
    if (const Text* t = go.GetComponent<Text>(); t && t->IsEnabled() && t->raycastTarget) return true;
    if (const Button* b = go.GetComponent<Button>(); b && b->IsEnabled()) return true;
    if (const Toggle* t = go.GetComponent<Toggle>(); t && t->IsEnabled()) return true;
    return false;
}

/// Last element in draw order under the point, within one canvas's subtree.
void RaycastTree(GameObject& go, glm::vec2 point, GameObject*& top) {
    if (!go.IsActiveInHierarchy()) return;
    // A disabled canvas hides its whole subtree, nested canvases included.
    for (const Canvas* c : go.GetComponents<Canvas>())
        if (!c->IsEnabled()) return;
    // CatchesPointers comes first since it guarantees the UIRect dereferenced here. A miss does
    // not end the walk, because children may reach outside their parent.
    if (CatchesPointers(go) && CanvasGroup::BlocksRaycastsFor(go) &&
        go.GetComponent<UIRect>()->HitTest(point))
        top = &go;
    Transform& t = go.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
        RaycastTree(t.GetChild(i).GetGameObject(), point, top);
}

}  // namespace

bool UISystem::AcceptsInput(const Component& widget, bool interactable) {
    const GameObject& go = widget.GetGameObject();
    return interactable && widget.IsActiveAndEnabled() && Canvas::AreCanvasesEnabled(go) &&
           CanvasGroup::IsInteractableFor(go);
}

GameObject* UISystem::Raycast(glm::vec2 screenPoint) {
    std::vector<Canvas*> roots;
    // Nested canvases are left out, as the walk from their root reaches them.
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>())
        if (Canvas::FindRoot(c->GetGameObject()) == c) roots.push_back(c);
    // Stable, so canvases of equal sortingOrder keep the order they were found in.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    GameObject* top = nullptr;
    for (Canvas* c : roots)
        RaycastTree(c->GetGameObject(), screenPoint, top);
    return top;
}

Button* UISystem::FindButtonAt(glm::vec2 screenPoint) {
    GameObject* hit = Raycast(screenPoint);
    if (!hit) return nullptr;
    Button* button = hit->GetComponentInParent<Button>();
    return button && button->IsClickable() ? button : nullptr;
}

bool UISystem::ClickAt(glm::vec2 screenPoint) {
    GameObject* hit = Raycast(screenPoint);
    if (!hit) return false;
    // The click goes to the nearest control at or above what was hit.
    for (Transform* t = &hit->GetTransform(); t; t = t->GetParent()) {
        GameObject& go = t->GetGameObject();
        // The first control ends the climb even if it refuses: a locked button does not pass the
        // click to a toggle above it.
        if (Button* b = go.GetComponent<Button>()) return b->Click();
        if (Toggle* g = go.GetComponent<Toggle>()) return g->Click();
    }
    return false;
}

}  // namespace sky
