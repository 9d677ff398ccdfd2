#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

struct ImFont;
struct ImFontAtlas;

namespace sky {

/// The HUD's font: Dear ImGui's built-in one, baked at whole multiples of the 13 pixels it is
/// drawn for (those stay crisp). Baking needs no GPU, so its metrics can be read headless, which
/// is how tests hold TextLayout's model to the font that is drawn.
class UiFont {
public:
    UiFont();
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    /// The baked fonts, to hand to an ImGui context.
    [[nodiscard]] ImFontAtlas* GetAtlas() const { return atlas_.get(); }
    /// The baked font nearest to a size in pixels.
    [[nodiscard]] ImFont* FontFor(float pixelSize) const;
    /// Width ImGui gives one line of text drawn at a size in pixels.
    [[nodiscard]] float MeasureWidth(std::string_view text, float pixelSize) const;
    /// The text as this font spells it: it keeps "…" at code point 0x85.
    [[nodiscard]] static std::string ToFontText(std::string_view text);

private:
    std::unique_ptr<ImFontAtlas> atlas_;
    std::array<ImFont*, 5> fonts_{};
};

}  // namespace sky
