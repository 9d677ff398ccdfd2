#include "engine/render/UiFont.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/TextLayout.h"

namespace sky {
namespace {
/// ImGui's built-in font is drawn for 13 pixels.
constexpr float kBaseFontPixels = 13;
/// Where the built-in font keeps its ellipsis (a code page leftover), in UTF-8.
constexpr std::string_view kFontEllipsis = "\xC2\x85";
}  // namespace

UiFont::UiFont() : atlas_(std::make_unique<ImFontAtlas>()) {
    for (size_t i = 0; i < fonts_.size(); ++i) {
        ImFontConfig config;
        config.SizePixels = kBaseFontPixels * static_cast<float>(i + 1);
        fonts_[i] = atlas_->AddFontDefault(&config);
    }
    atlas_->Build();
}

UiFont::~UiFont() = default;

ImFont* UiFont::FontFor(float pixelSize) const {
    const float wanted =
        std::clamp(std::round(pixelSize / kBaseFontPixels), 1.f, static_cast<float>(fonts_.size()));
    return fonts_[static_cast<size_t>(wanted) - 1];
}

float UiFont::MeasureWidth(std::string_view text, float pixelSize) const {
    const std::string spelled = ToFontText(text);
    return FontFor(pixelSize)
        ->CalcTextSizeA(pixelSize, 1e30f, 0, spelled.data(), spelled.data() + spelled.size())
        .x;
}

std::string UiFont::ToFontText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0;;) {
        const size_t found = text.find(TextLayout::kEllipsis, at);
        out += text.substr(at, found - at);
        if (found == std::string_view::npos) return out;
        out += kFontEllipsis;
        at = found + TextLayout::kEllipsis.size();
    }
}

}  // namespace sky
