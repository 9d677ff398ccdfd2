#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/reflect/EnumBounds.h"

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

/// A stretch of text in one style, from rich-text markup.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    int fontSize = 0;
};

/// A label. `text` is kept exactly as set, rich-text tags included ("<color=#FF0000>x</color>",
/// <b>, <i>, <size=N>); drawing reads it through GetRuns. Unknown or unmatched tags are shown as
/// written.
class Text : public Component {
public:
    /// The text split into styled runs (plain text in the label's own style when `richText` is off).
    [[nodiscard]] std::vector<TextRun> GetRuns() const;
    /// The text without its markup.
    [[nodiscard]] std::string GetPlainText() const;
    /// Runs of rich-text markup, starting from a base style.
    [[nodiscard]] static std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base);

    std::string text;
    int fontSize = 14;
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    /// Labels let pointers through to what lies beneath unless this is set.
    bool raycastTarget = false;
};

}  // namespace sky
