#include "engine/ui/LayoutAudit.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRect.h"

namespace sky {
namespace {

/// As faint as UiDrawList leaves out.
constexpr float kInvisible = 1e-3f;
/// Pixels of slack for rounding: touching edges do not overlap, nor stick out.
constexpr float kSlack = 1;

struct Element {
    const GameObject* object;
    std::string path;
    Rect rect;
    const Canvas* canvas;
    const Text* text = nullptr;
    bool control = false;
    bool image = false;
    bool mayOverlap = false;
    bool ignoresSafeArea = false;
};

bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.GetMax().x, b.GetMax().x) - std::max(a.x, b.x) > kSlack &&
           std::min(a.GetMax().y, b.GetMax().y) - std::max(a.y, b.y) > kSlack;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.GetMax().x <= outer.GetMax().x + kSlack && inner.GetMax().y <= outer.GetMax().y + kSlack;
}

/// A backdrop (a full-screen background or dimmer) spans the whole safe area: everything is
/// meant to lie on it.
bool IsBackdrop(const Rect& r, const Rect& safe) {
    return Inside(safe, r);
}

bool IsAncestor(const GameObject& above, const GameObject& below) {
    for (const Transform* t = below.GetTransform().GetParent(); t; t = t->GetParent())
        if (&t->GetGameObject() == &above) return true;
    return false;
}

std::string Describe(const Rect& r) {
    return fmt::format("{:.0f} x {:.0f} px at ({:.0f}, {:.0f})", r.width, r.height, r.x, r.y);
}

/// The shown elements under a root canvas, in drawing order, with what they inherit from above.
void Collect(const GameObject& object, const Canvas& root, bool mayOverlap, bool ignoresSafeArea,
             std::vector<Element>& out) {
    if (!object.IsActiveInHierarchy()) return;
    for (const Canvas* c : object.GetComponents<Canvas>())
        if (!c->IsEnabled()) return;
    const float alpha = CanvasGroup::GetAlphaFor(object);
    if (alpha <= kInvisible) return;
    if (const UIRect* layout = object.GetComponent<UIRect>()) {
        mayOverlap = mayOverlap || layout->allowOverlap;
        ignoresSafeArea = ignoresSafeArea || layout->ignoreSafeArea;
        Element e{&object, object.GetPath(), layout->GetScreenRect(), &root};
        e.mayOverlap = mayOverlap;
        e.ignoresSafeArea = ignoresSafeArea;
        if (const Text* t = object.GetComponent<Text>();
            t && t->IsEnabled() && t->color.a * alpha > kInvisible && !IsBlank(t->GetPlainText()))
            e.text = t;
        if (const Image* i = object.GetComponent<Image>();
            i && i->IsEnabled() && i->color.a * alpha > kInvisible)
            e.image = true;
        const Button* b = object.GetComponent<Button>();
        const Toggle* g = object.GetComponent<Toggle>();
        const Slider* s = object.GetComponent<Slider>();
        e.control = (b && b->IsEnabled()) || (g && g->IsEnabled()) || (s && s->IsEnabled());
        if (e.text || e.control || e.image) out.push_back(std::move(e));
    }
    const Transform& t = object.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
        Collect(t.GetChild(i).GetGameObject(), root, mayOverlap, ignoresSafeArea, out);
}

}  // namespace

std::vector<std::string> LayoutAudit::Inspect(const std::vector<KeepOut>& keepOut) {
    std::vector<Canvas*> roots;
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>())
        if (Canvas::FindRoot(c->GetGameObject()) == c) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Element> elements;
    for (const Canvas* c : roots)
        Collect(c->GetGameObject(), *c, false, false, elements);

    std::vector<std::string> issues;
    const Rect safe = Screen::GetSafeArea();
    std::vector<const Canvas*> unsafe;
    // An element out of place takes what it holds along: only the outermost one is named.
    std::vector<const GameObject*> outside, overKeepOut;
    const auto within = [](const std::vector<const GameObject*>& named, const GameObject& object) {
        return std::any_of(named.begin(), named.end(),
                           [&](const GameObject* n) { return IsAncestor(*n, object); });
    };
    for (const Element& e : elements) {
        if (e.text) {
            const TextLayoutResult laid = e.text->Layout(e.rect, e.canvas->GetScaleFactor());
            if (!laid.fits)
                issues.push_back(fmt::format(
                    "{}: \"{}\" does not fit its box of {}: it needs {:.0f} x {:.0f} px", e.path,
                    e.text->GetPlainText(), Describe(e.rect), laid.bounds.width, laid.bounds.height));
        }
        if (!e.canvas->safeArea) {
            if (std::find(unsafe.begin(), unsafe.end(), e.canvas) == unsafe.end()) {
                unsafe.push_back(e.canvas);
                issues.push_back(fmt::format("{}: the canvas does not keep to the safe area",
                                             e.canvas->GetGameObject().GetPath()));
            }
        } else if (!e.ignoresSafeArea && !Inside(e.rect, safe) && !within(outside, *e.object)) {
            outside.push_back(e.object);
            issues.push_back(
                fmt::format("{}: {} leaves the safe area {}", e.path, Describe(e.rect), Describe(safe)));
        }
        if (e.canvas->coversPlay || within(overKeepOut, *e.object)) continue;
        for (const KeepOut& k : keepOut)
            if (Overlap(e.rect, k.rect)) {
                overKeepOut.push_back(e.object);
                issues.push_back(fmt::format("{}: {} lies over {} ({})", e.path, Describe(e.rect), k.name,
                                             Describe(k.rect)));
            }
    }
    // Elements come parents first, so a clash of two parents is named before their contents'.
    // Shown images count as much as labels and controls: on a phone the sticks, rings and touch
    // buttons are images the thumb aims at, and a bar or icon under a button hides it. Only
    // backdrops are decoration.
    const auto counts = [&safe](const Element& e) {
        return !e.mayOverlap && (e.text || e.control || (e.image && !IsBackdrop(e.rect, safe)));
    };
    // A window that stops play is drawn over the HUD on purpose: its panel may hide what lies
    // beneath on other canvases (its own labels and buttons still may not clash with them). What
    // is drawn over the panel, such as an ad, still may not hide it.
    const auto windowPanel = [](const Element& e, const Element& beneath) {
        return e.canvas != beneath.canvas && e.canvas->coversPlay && !e.text && !e.control;
    };
    std::vector<std::pair<const GameObject*, const GameObject*>> clashes;
    const auto atOrIn = [](const GameObject* named, const GameObject& object) {
        return named == &object || IsAncestor(*named, object);
    };
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& a = elements[i];
        if (!counts(a)) continue;
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element& b = elements[j];
            if (!counts(b) || !Overlap(a.rect, b.rect) || windowPanel(b, a)) continue;
            if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
            const bool named = std::any_of(clashes.begin(), clashes.end(), [&](const auto& c) {
                return (atOrIn(c.first, *a.object) && atOrIn(c.second, *b.object)) ||
                       (atOrIn(c.first, *b.object) && atOrIn(c.second, *a.object));
            });
            if (named) continue;
            clashes.emplace_back(a.object, b.object);
            issues.push_back(
                fmt::format("{} ({}) overlaps {} ({})", a.path, Describe(a.rect), b.path, Describe(b.rect)));
        }
    }
    return issues;
}

}  // namespace sky
