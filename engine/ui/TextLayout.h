#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/Color.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/foundation/Rect.h"

namespace sky {

/// Where text sits in its rectangle, stored as an integer.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
SKY_ENUM_RANGE(TextAnchor, UpperLeft, LowerRight)

/// What a label does with a line wider than its rectangle, stored as an integer: break it at
/// spaces (a word wider than the rectangle breaks between letters), let it run past the edges, or
/// keep it on one line cut short with "…".
enum class TextOverflow { Wrap = 0, Overflow = 1, Ellipsis = 2 };
SKY_ENUM_RANGE(TextOverflow, Wrap, Ellipsis)

/// A stretch of text in one style, from rich-text markup.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    int fontSize = 0;
};

/// A stretch of one laid-out line in the style of one run.
struct TextPiece {
    /// Index of the run it comes from.
    uint32_t run = 0;
    std::string text;
    /// Left and top edges of its box (y up, the units of the rectangle laid out in).
    float x = 0, top = 0;
    /// Glyph height: the font's size in those units.
    float size = 0;
    float width = 0;
};

/// A label's text placed in its rectangle.
struct TextLayoutResult {
    std::vector<TextPiece> pieces;
    /// The box around every line.
    Rect bounds;
    int lineCount = 0;
    /// Every line lies inside the rectangle (half a unit of slack for rounding).
    bool fits = true;
    /// Some text was cut short with "…".
    bool truncated = false;
};

/// Lays out text in the font the HUD draws with: Dear ImGui's built-in font, whose glyphs all
/// advance 7/13 of the font size (tabs four times that, carriage returns nothing) and whose lines
/// are one font size tall; bold text is drawn twice, BoldShift apart. The model needs no GPU and
/// no font file, so headless layout checks and the window agree to the pixel.
class TextLayout {
public:
    /// Advance of one glyph as a share of the font size.
    static constexpr float kAdvance = 7.f / 13.f;
    /// Drawn in place of the part of a line that does not fit.
    static constexpr std::string_view kEllipsis = "\u2026";

    /// Width of a single line of text at a font size (UTF-8; line breaks are not looked at).
    [[nodiscard]] static float MeasureWidth(std::string_view text, float size, bool bold = false);
    /// How far the second drawing of bold text sits to the right of the first.
    [[nodiscard]] static float BoldShift(float size);
    /// Lays the runs out in `rect` (y up); a run's size is its fontSize times `unitsPerSize`.
    [[nodiscard]] static TextLayoutResult Lay(const std::vector<TextRun>& runs, const Rect& rect,
                                              float unitsPerSize, TextAnchor alignment,
                                              TextOverflow overflow);
};

}  // namespace sky
