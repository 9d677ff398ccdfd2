/*
 * Flattens the running scene's canvas trees into one ordered list of shapes and text for a
 * renderer to replay. Build empties the lists, finds the hovered button, then walks each root
 * canvas; the walk appends vertices or runs to shared arrays, and an item records only its range
 * in them. Those ranges hold until the next Build. Items point at sprites rather than copying
 * them, so the sprites must stay alive while the list is drawn. The pointer changes tints only, at
 * the next Build.
 */
#include "engine/render/UiDrawList.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace sky {
namespace {
constexpr float kInvisible = 1e-3f;
constexpr int kHandleSegments = 16;

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The floor on the size keeps a rectangle without width or height from dividing by zero.
UiVertex At(const Rect& rect, glm::vec2 point) {
    const glm::vec2 size = glm::max(rect.GetSize(), glm::vec2(1e-6f));
    return {point, (point - rect.GetMin()) / size};
}

/// The part `shown` of an element's rectangle `whole` (all of it by default).
void AppendRect(const Rect& whole, std::vector<UiVertex>& out, std::optional<Rect> shown = std::nullopt) {
    // Picture coordinates still come from the whole rectangle, so a cut shape shows its share of
    // the picture instead of a squeezed copy: the left half spans 0 to 0.5.
    const Rect r = shown.value_or(whole);
    const glm::vec2 lo = r.GetMin(), hi = r.GetMax();
    out.insert(out.end(), {At(whole, lo), At(whole, {hi.x, lo.y}), At(whole, hi), At(whole, {lo.x, hi.y})});
}

/// Where a ray from the rectangle's centre at `angle` (radians, counter-clockwise from +X) leaves it.
glm::vec2 OnBorder(const Rect& rect, float angle) {
    const glm::vec2 half = rect.GetSize() * 0.5f, dir(std::cos(angle), std::sin(angle));
    // Distance along the ray to the left or right side, then to the top or bottom; the nearer is
    // the way out. A direction that hardly moves on an axis gets a huge distance there: at angle 0
    // in a 100 x 50 rectangle, 50 beats 1e30.
    const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
    const float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
    return rect.GetCenter() + dir * std::min(tx, ty);
}

}  // namespace

void UiDrawList::SetPointer(glm::vec2 position, bool pressed) {
    pointer_ = position;
    pressed_ = pressed;
    hasPointer_ = true;
}

void UiDrawList::Build() {
    items_.clear();
    vertices_.clear();
    runs_.clear();
    // Cleared first so that no object from an earlier frame stays hovered.
    hovered_ = nullptr;
    if (hasPointer_)
        if (const Button* b = UISystem::FindButtonAt(pointer_)) hovered_ = &b->GetGameObject();
    std::vector<Canvas*> roots;
    // A nested canvas is left out, since the walk from its root reaches it; listing it too would
    // draw it twice.
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>())
        if (Canvas::FindRoot(c->GetGameObject()) == c) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots)
        Visit(c->GetGameObject());
}

void UiDrawList::Visit(GameObject& object) {
    if (!object.IsActiveInHierarchy()) return;
    // One disabled canvas hides the whole branch below it, nested canvases included.
    for (const Canvas* c : object.GetComponents<Canvas>())
        if (!c->IsEnabled()) return;
    // An object without a UIRect, or too faint, adds nothing itself, but its children are still
    // visited.
    if (const UIRect* layout = object.GetComponent<UIRect>()) {
        const float alpha = CanvasGroup::GetAlphaFor(object);
        if (alpha > kInvisible) {
            const Rect rect = layout->GetScreenRect();
            const Canvas* canvas = Canvas::FindRoot(object);
            const float scale = canvas ? canvas->GetScaleFactor() : 1.f;
            if (const Image* image = object.GetComponent<Image>(); image && image->IsEnabled())
                AddImage(*image, rect, rect.GetMin() + layout->pivot * rect.GetSize(), alpha);
            if (const Slider* slider = object.GetComponent<Slider>(); slider && slider->IsEnabled())
                AddSlider(*slider, rect, alpha);
            if (const Text* text = object.GetComponent<Text>(); text && text->IsEnabled())
                AddText(*text, rect, alpha, scale);
        }
    }
    // Children come after their parent, so they paint over it.
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
        Visit(t.GetChild(i).GetGameObject());
}

void UiDrawList::AddImage(const Image& image, const Rect& rect, glm::vec2 pivot, float alpha) {
    Color color = image.color;
    color.a *= alpha;
    const GameObject& object = image.GetGameObject();
    if (const Button* button = object.GetComponent<Button>(); button && button->IsEnabled()) {
        // Being unclickable wins over hover and press.
        if (!button->IsClickable())
            color = Multiply(color, kDisabledTint);
        else if (hovered_ == &object)
            color = Multiply(color, pressed_ ? kPressedTint : kHoverTint);
    }
    const Sprite* sprite = image.sprite.Get();
    // A plain sprite is just its colour: no picture to sample.
    if (sprite && sprite->pattern.kind == "solid") {
        color = Multiply(color, sprite->color);
        sprite = nullptr;
    }
    // Tested after the tints, which can push alpha under the limit: 0.0015 on a disabled button
    // becomes 0.00075.
    if (color.a <= kInvisible) return;
    const size_t first = vertices_.size();
    if (image.imageType == ImageType::Filled)
        AppendFill(rect, image.fillMethod, image.fillOrigin, image.fillClockwise, image.GetFillAmount(),
                   vertices_);
    else
        AppendRect(rect, vertices_);
    // The picture turns with its object; seen face on, a turn about the vertical axis mirrors it.
    const glm::quat turn = image.GetTransform().GetLocalRotation();
    // Only the positions turn, and depth is dropped: half a turn about the vertical axis takes a
    // corner 30 pixels right of the pivot to 30 left, its picture coordinates with it.
    if (turn != glm::quat(1, 0, 0, 0))
        for (size_t i = first; i < vertices_.size(); ++i) {
            const glm::vec3 offset = turn * glm::vec3(vertices_[i].position - pivot, 0);
            vertices_[i].position = pivot + glm::vec2(offset);
        }
    AddShape(sprite, color, first);
}

void UiDrawList::AddSlider(const Slider& slider, const Rect& rect, float alpha) {
    const Color tint = UISystem::AcceptsInput(slider, slider.interactable) ? Color::White() : kDisabledTint;
    const auto shade = [&](Color c) {
        c = Multiply(c, tint);
        c.a *= alpha;
        return c;
    };
    const float t = slider.GetNormalizedValue();
    // The track is a centred band: a height of 20 gives one 6 thick, starting 7 up.
    const float trackHeight = rect.height * 0.3f;
    const Rect track{rect.x, rect.y + (rect.height - trackHeight) * 0.5f, rect.width, trackHeight};
    size_t first = vertices_.size();
    AppendRect(track, vertices_);
    AddShape(nullptr, shade({0.12f, 0.12f, 0.14f, 0.85f}), first);
    first = vertices_.size();
    AppendRect(track, vertices_, Rect{track.x, track.y, track.width * t, track.height});
    AddShape(nullptr, shade({0.85f, 0.88f, 0.92f, 1}), first);
    first = vertices_.size();
    const glm::vec2 center(rect.x + rect.width * t, rect.y + rect.height * 0.5f);
    const float radius = rect.height * 0.5f;
    const Rect handle{center.x - radius, center.y - radius, radius * 2, radius * 2};
    vertices_.push_back(At(handle, center));
    // The last step repeats the first rim point to close the circle: a centre and 17 rim points
    // make 16 triangles.
    for (int i = 0; i <= kHandleSegments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kHandleSegments;
        vertices_.push_back(At(handle, center + radius * glm::vec2(std::cos(a), std::sin(a))));
    }
    AddShape(nullptr, shade(Color::White()), first);
}

void UiDrawList::AddText(const Text& text, const Rect& rect, float alpha, float scale) {
    const auto first = static_cast<uint32_t>(runs_.size());
    const std::vector<TextRun> styles = text.GetRuns();
    for (TextPiece& piece : text.Layout(rect, scale).pieces) {
        if (piece.text.empty() || piece.run >= styles.size()) continue;
        const TextRun& style = styles[piece.run];
        Color color = style.color;
        color.a *= alpha;
        runs_.push_back({std::move(piece.text), color, style.bold, piece.size, {piece.x, piece.top}});
    }
    const auto count = static_cast<uint32_t>(runs_.size()) - first;
    if (count == 0) return;
    UiItem item;
    item.kind = UiItemKind::Text;
    item.first = first;
    item.count = count;
    item.rect = rect;
    item.alignment = text.alignment;
    item.outline = text.outlineColor;
    item.outline.a *= alpha;
    items_.push_back(item);
}

void UiDrawList::AddShape(const Sprite* sprite, const Color& color, size_t first) {
    // Too few vertices for a triangle, as after an empty fill, are taken back so that no unused
    // ones stay behind.
    if (vertices_.size() - first < 3) {
        vertices_.resize(first);
        return;
    }
    UiItem item;
    item.sprite = sprite;
    item.color = color;
    item.first = static_cast<uint32_t>(first);
    item.count = static_cast<uint32_t>(vertices_.size() - first);
    items_.push_back(item);
}

void UiDrawList::AppendFill(const Rect& rect, FillMethod method, int origin, bool clockwise, float amount,
                            std::vector<UiVertex>& out) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0) return;
    switch (method) {
        case FillMethod::Horizontal: {
            // Origin 1 keeps the far end: at a width of 200 and an amount of 0.25, the 50 shown
            // start 150 in.
            const float w = rect.width * amount;
            AppendRect(rect, out,
                       Rect{origin == 1 ? rect.x + rect.width - w : rect.x, rect.y, w, rect.height});
            return;
        }
        case FillMethod::Vertical: {
            const float h = rect.height * amount;
            AppendRect(rect, out,
                       Rect{rect.x, origin == 1 ? rect.y + rect.height - h : rect.y, rect.width, h});
            return;
        }
        case FillMethod::Radial360:
            break;
    }
    // Radial: a sweep from the origin's edge around the centre, with the corners it passes.
    const float pi = glm::pi<float>();
    // Start angles for origins 0 to 3: bottom, right, top, left.
    const float starts[] = {-pi / 2, 0, pi / 2, pi};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sign = clockwise ? -1.f : 1.f;
    const float sweep = amount * glm::two_pi<float>();
    const float corner = std::atan2(rect.height, rect.width);
    std::vector<float> steps = {0, sweep};
    // Each corner's distance along the sweep; the 4 pi keeps fmod's input positive. In a square
    // filled clockwise from the top at 0.25, the top right corner lies at pi/4 of a pi/2 sweep and
    // is kept, while the top left at 7 pi/4 is not.
    for (float c : {corner, pi - corner, pi + corner, -corner}) {
        const float d = std::fmod(sign * (c - start) + 4 * pi, 2 * pi);
        if (d > 1e-6f && d < sweep - 1e-6f) steps.push_back(d);
    }
    // A fan needs its rim points in sweep order, and the corners were added after both ends.
    std::sort(steps.begin(), steps.end());
    out.push_back(At(rect, rect.GetCenter()));
    for (float d : steps)
        out.push_back(At(rect, OnBorder(rect, start + sign * d)));
}

}  // namespace sky
