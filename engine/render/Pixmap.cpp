/*
 * Keeps a picture as one packed array of bytes and converts to and from float colours at its
 * edges. Patterns are sampled into it pixel by pixel, and the PNG writer copies it out without
 * alpha and with the rows turned over. Access by coordinate tests the bounds first, so a pixel
 * outside the picture never reaches the array.
 */
#include "engine/render/Pixmap.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace sky {
namespace {
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

Pixmap::Pixmap(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      bytes_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Pixmap Pixmap::FromPattern(const Color& color, const Pattern& pattern, int width, int height) {
    Pixmap out(width, height);
    for (int y = 0; y < out.height_; ++y) {
        for (int x = 0; x < out.width_; ++x) {
            // The half-pixel offset gives centres: a width of 4 samples u at 0.125, 0.375, 0.625
            // and 0.875.
            const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(out.width_),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(out.height_));
            out.SetPixel(x, y, pattern.Sample(color, uv));
        }
    }
    return out;
}

Color Pixmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const uint8_t* p =
        &bytes_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Pixmap::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &bytes_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

bool Pixmap::WritePng(const std::filesystem::path& path, std::string& error) const {
    // A default-constructed picture holds no bytes, and the row addresses below need at least one.
    if (bytes_.empty()) {
        error = "the picture is empty";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    for (int y = 0; y < height_; ++y) {
        // With a height of 4, file row 0 comes from stored row 3.
        const uint8_t* from = &bytes_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) * 4];
        uint8_t* to = &rgb[static_cast<size_t>(y) * static_cast<size_t>(width_) * 3];
        for (int x = 0; x < width_; ++x)
            std::copy_n(from + x * 4, 3, to + x * 3);
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 3, rgb.data(), width_ * 3)) {
        error = "cannot write the file (missing folder or no permission?)";
        return false;
    }
    return true;
}

}  // namespace sky
