#include "engine/render/UiFont.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/foundation/Log.h"
#include "engine/ui/TextLayout.h"

namespace sky {
namespace {
/// ImGui's built-in font is drawn for 13 pixels.
constexpr float kBaseFontPixels = 13;
constexpr int kBuiltInSizes = 5;
/// Where the built-in font keeps its ellipsis (a code page leftover), in UTF-8.
constexpr std::string_view kFontEllipsis = "\xC2\x85";
/// Sizes the typeface starts with (drawn pixels), before the screen asks for its own.
constexpr int kFirstSizes[] = {16, 24, 32, 48, 64};
/// Past this many sizes the atlas starts again from the ones asked for (a window resized often).
constexpr size_t kMostSizes = 48;
constexpr int kSmallest = 6;
constexpr int kLargest = 200;
/// Latin-1 and the ellipsis: what the HUD's texts use. ImGui keeps the pointer.
constexpr ImWchar kRanges[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0};

/// The file's bytes when it reads as a TrueType or OpenType font; empty, with the reason, when not.
std::vector<unsigned char> ReadTypeface(const std::string& path, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "no such file, or it cannot be read";
        return {};
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool trueType = bytes.size() >= 12 && bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0;
    const bool openType = bytes.size() >= 12 && std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) == "OTTO";
    if (!trueType && !openType) {
        reason = "not a TrueType or OpenType font";
        return {};
    }
    return bytes;
}

}  // namespace

UiFont::UiFont(std::string path) : atlas_(std::make_unique<ImFontAtlas>()) {
    std::string reason;
    typeface_ = ReadTypeface(path, reason);
    if (typeface_.empty())
        Log::Error("UI: cannot use the HUD typeface {}: {}; drawing with the built-in font", path, reason);
    if (HasTypeface()) {
        baked_.insert(std::begin(kFirstSizes), std::end(kFirstSizes));
        Build();
        if (fonts_.empty()) {
            Log::Error("UI: the HUD typeface {} could not be baked; drawing with the built-in font", path);
            typeface_.clear();
        }
    }
    if (!HasTypeface()) {
        baked_.clear();
        for (int i = 1; i <= kBuiltInSizes; ++i)
            baked_.insert(static_cast<int>(kBaseFontPixels) * i);
        Build();
        return;
    }
    // Drawn so that its advance is the model's: DejaVu Sans Mono is a little narrower for its size.
    const ImFont* font = fonts_.begin()->second;
    if (const ImFontGlyph* zero = font->FindGlyphNoFallback('0'); zero && zero->AdvanceX > 0)
        widthScale_ = TextLayout::kAdvance * font->FontSize / zero->AdvanceX;
}

UiFont::~UiFont() = default;

void UiFont::Build() {
    atlas_->Clear();
    fonts_.clear();
    for (const int size : baked_) {
        ImFontConfig config;
        config.SizePixels = static_cast<float>(size);
        if (HasTypeface()) {
            // The file's bytes stay ours; sizes are baked exactly, so a little sub-pixel room is enough.
            config.FontDataOwnedByAtlas = false;
            config.OversampleH = 2;
            config.OversampleV = 1;
            fonts_[size] = atlas_->AddFontFromMemoryTTF(typeface_.data(), static_cast<int>(typeface_.size()),
                                                        config.SizePixels, &config, kRanges);
        } else {
            fonts_[size] = atlas_->AddFontDefault(&config);
        }
    }
    if (!atlas_->Build()) {
        atlas_->Clear();
        fonts_.clear();
    }
}

int UiFont::BakeSizeFor(float pixelSize) const {
    if (!HasTypeface())
        return static_cast<int>(kBaseFontPixels) *
               static_cast<int>(std::clamp(std::round(pixelSize / kBaseFontPixels), 1.f,
                                           static_cast<float>(kBuiltInSizes)));
    return std::clamp(static_cast<int>(std::lround(DrawSize(pixelSize))), kSmallest, kLargest);
}

ImFont* UiFont::FontFor(float pixelSize) const {
    if (fonts_.empty()) return nullptr;
    const int wanted = BakeSizeFor(pixelSize);
    auto above = fonts_.lower_bound(wanted);
    if (above == fonts_.end()) return std::prev(above)->second;
    if (above == fonts_.begin() || above->first == wanted) return above->second;
    auto below = std::prev(above);
    return wanted - below->first <= above->first - wanted ? below->second : above->second;
}

float UiFont::BakedSize(float pixelSize) const {
    const ImFont* font = FontFor(pixelSize);
    return font ? font->FontSize : 0.f;
}

void UiFont::Want(float pixelSize) {
    if (!HasTypeface()) return;
    const int size = BakeSizeFor(pixelSize);
    if (!baked_.count(size)) wanted_.insert(size);
}

bool UiFont::Bake() {
    if (wanted_.empty()) return false;
    if (baked_.size() + wanted_.size() > kMostSizes) baked_.clear();
    baked_.insert(wanted_.begin(), wanted_.end());
    wanted_.clear();
    Build();
    return true;
}

float UiFont::MeasureWidth(std::string_view text, float pixelSize) const {
    const ImFont* font = FontFor(pixelSize);
    if (!font) return 0;
    const std::string spelled = ToFontText(text);
    return font->CalcTextSizeA(DrawSize(pixelSize), 1e30f, 0, spelled.data(), spelled.data() + spelled.size()).x;
}

std::string UiFont::ToFontText(std::string_view text) const {
    if (HasTypeface()) return std::string(text);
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
