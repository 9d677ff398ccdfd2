#pragma once
#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/Color.h"
#include "engine/foundation/Rect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {

class GameObject;
class Slider;
class Sprite;

/// A corner of a HUD shape: screen pixels (origin bottom left) and the place in its picture
/// (0..1 across the element's rectangle, origin bottom left).
struct UiVertex {
    glm::vec2 position{0};
    glm::vec2 uv{0};
};

/// A stretch of label text in one style, placed on its line (TextLayout) in screen pixels.
struct UiTextRun {
    std::string text;
    Color color;
    bool bold = false;
    float pixelSize = 14;
    /// Left and top edges of its box (origin bottom left, y up).
    glm::vec2 position{0};
};

enum class UiItemKind { Shape = 0, Text = 1 };

/// One thing to draw, in drawing order.
struct UiItem {
    UiItemKind kind = UiItemKind::Shape;
    /// Shape: its picture, nullptr for a flat colour.
    const Sprite* sprite = nullptr;
    /// Shape: tint (for a flat shape its whole colour), canvas-group alpha included.
    Color color;
    /// Shape: vertices [first, first + count), a fan around the first. Text: runs [first, first + count).
    uint32_t first = 0;
    uint32_t count = 0;
    /// Text: the label's rectangle in screen pixels and where the text sits in it.
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Text: drawn round the glyphs first, when not transparent.
    Color outline{0, 0, 0, 0};
};

/// What the enabled canvases show this frame, in drawing order, without any GPU: root canvases by
/// sortingOrder (then scene order), each depth first in hierarchy order, as UISystem hit-tests
/// them. Images (sprite or colour, filled ones cut to their fill amount, turned about their pivot by
/// their object's own rotation), labels laid out by TextLayout into pieces of their rich-text runs,
/// sliders (track, fill and handle) and buttons tinted by their state; canvas groups fade their
/// branch; inactive objects and disabled canvases show nothing.
class UiDrawList {
public:
    /// Tint of a button that takes no input.
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    /// Tint of the button under the pointer, and while it is held down.
    static constexpr Color kHoverTint{0.92f, 0.92f, 0.92f, 1};
    static constexpr Color kPressedTint{0.7f, 0.7f, 0.7f, 1};

    /// Collects the items of every enabled canvas of the running scene.
    void Build();
    /// Where the pointer is (screen pixels) and whether it is held, for button tints.
    void SetPointer(glm::vec2 position, bool pressed);
    /// No pointer over the screen (captured for looking around, or outside the window).
    void ClearPointer() { hasPointer_ = false; }

    [[nodiscard]] const std::vector<UiItem>& GetItems() const { return items_; }
    [[nodiscard]] const std::vector<UiVertex>& GetVertices() const { return vertices_; }
    [[nodiscard]] const std::vector<UiTextRun>& GetRuns() const { return runs_; }

    /// Appends the outline of the part of `rect` that a fill of `amount` (0..1) shows, as a fan
    /// around its first vertex; nothing for an empty fill. Origins as Image describes them.
    static void AppendFill(const Rect& rect, FillMethod method, int origin, bool clockwise, float amount,
                           std::vector<UiVertex>& out);

private:
    void Visit(GameObject& object);
    void AddImage(const Image& image, const Rect& rect, glm::vec2 pivot, float alpha);
    void AddText(const Text& text, const Rect& rect, float alpha, float scale);
    void AddSlider(const Slider& slider, const Rect& rect, float alpha);
    /// A shape from the vertices appended since `first`.
    void AddShape(const Sprite* sprite, const Color& color, size_t first);

    std::vector<UiItem> items_;
    std::vector<UiVertex> vertices_;
    std::vector<UiTextRun> runs_;
    glm::vec2 pointer_{0};
    bool hasPointer_ = false;
    bool pressed_ = false;
    const GameObject* hovered_ = nullptr;
};

}  // namespace sky
