#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/foundation/Color.h"
#include "engine/foundation/Rect.h"
#include "engine/ui/TextLayout.h"

namespace sky {

/// A label. `text` is kept exactly as set, rich-text tags included ("<color=#FF0000>x</color>",
/// <b>, <i>, <size=N>); drawing reads it through GetRuns, framed by `prefix` and `suffix` (so a
/// number the game writes can be shown with its unit). Unknown or unmatched tags are shown as
/// written. Lines wrap inside the label's rectangle unless `overflow` says otherwise; with a
/// `minFontSize` the text shrinks, a whole size at a time, until it fits or reaches that size.
class Text : public Component {
public:
    /// The shown text split into styled runs (plain text in the label's own style when `richText`
    /// is off).
    [[nodiscard]] std::vector<TextRun> GetRuns() const;
    /// The shown text without its markup.
    [[nodiscard]] std::string GetPlainText() const;
    /// Runs of rich-text markup, starting from a base style.
    [[nodiscard]] static std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base);
    /// The shown text placed in `rect` (y up) at `unitsPerSize` units per font size unit, shrunk
    /// for best fit when `minFontSize` allows.
    [[nodiscard]] TextLayoutResult Layout(const Rect& rect, float unitsPerSize) const;

    std::string text;
    /// Shown before and after `text`, which stays as the game wrote it.
    std::string prefix, suffix;
    int fontSize = 14;
    /// Smallest size best fit may shrink to; 0 (or fontSize and above) keeps the size.
    int minFontSize = 0;
    Color color{0.2f, 0.2f, 0.2f, 1};
    /// Drawn round every glyph so the label reads on any background; none while transparent.
    Color outlineColor{0, 0, 0, 0};
    TextAnchor alignment = TextAnchor::UpperLeft;
    TextOverflow overflow = TextOverflow::Wrap;
    bool richText = true;
    /// Labels let pointers through to what lies beneath unless this is set.
    bool raycastTarget = false;

protected:
    /// Sizes that cannot be drawn are reported and replaced.
    void Awake() override;

private:
    /// The runs at `size` in place of fontSize (inline sizes scaled along).
    [[nodiscard]] std::vector<TextRun> RunsAt(int size) const;
};

}  // namespace sky
