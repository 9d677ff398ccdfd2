#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace sky {

/// The HUD's font: DejaVu Sans Mono from Debian's fonts-dejavu-core, baked by Dear ImGui at every
/// pixel size the screen asks for, so text is crisp at any size and window scale. Drawn a touch
/// larger than asked, so its glyphs advance exactly as TextLayout's model says (7/13 of the size).
/// When the file cannot be read: one error line, and ImGui's built-in font at whole multiples of
/// its 13 pixels (the widths the model is taken from). Baking needs no GPU, so its metrics can be
/// read headless, which is how tests hold TextLayout's model to the font that is drawn.
class UiFont {
public:
    /// Where Debian keeps the typeface.
    static constexpr std::string_view kTypefacePath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

    /// Reads the typeface at `path` and bakes a few sizes.
    explicit UiFont(std::string path = std::string(kTypefacePath));
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    /// True when the typeface was read (false: the built-in font stands in).
    [[nodiscard]] bool HasTypeface() const { return !typeface_.empty(); }
    /// The baked fonts, to hand to an ImGui context.
    [[nodiscard]] ImFontAtlas* GetAtlas() const { return atlas_.get(); }
    /// Size to draw text of `pixelSize` at, so it advances as TextLayout measures it.
    [[nodiscard]] float DrawSize(float pixelSize) const { return pixelSize * widthScale_; }
    /// The baked font nearest to text of `pixelSize`.
    [[nodiscard]] ImFont* FontFor(float pixelSize) const;
    /// The size, in pixels, of the baked font FontFor gives (0 without one).
    [[nodiscard]] float BakedSize(float pixelSize) const;
    /// Asks for text of `pixelSize` to be baked at its exact size by the next Bake.
    void Want(float pixelSize);
    /// Bakes the sizes asked for that are not baked yet; true when the atlas was rebuilt (its GPU
    /// copy must then be made again).
    bool Bake();
    /// Width ImGui gives one line of text drawn at a size in pixels.
    [[nodiscard]] float MeasureWidth(std::string_view text, float pixelSize) const;
    /// The text as this font spells it: the built-in font keeps "…" at code point 0x85.
    [[nodiscard]] std::string ToFontText(std::string_view text) const;

private:
    /// Rebuilds the atlas with every size in `baked_`.
    void Build();
    [[nodiscard]] int BakeSizeFor(float pixelSize) const;

    std::vector<unsigned char> typeface_;
    std::unique_ptr<ImFontAtlas> atlas_;
    std::set<int> baked_;
    std::set<int> wanted_;
    std::map<int, ImFont*> fonts_;
    float widthScale_ = 1;
};

}  // namespace sky
