#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Pattern.h"
#include "engine/foundation/Color.h"

namespace sky {

/// An RGBA picture in memory, 8 bits a channel, rows from the bottom up (as OpenGL reads and
/// samples them): procedural textures on their way to the GPU, screenshots on their way to a file.
class Pixmap {
public:
    Pixmap() = default;
    /// A picture of that size filled with transparent black; sizes below 1 are taken as 1.
    Pixmap(int width, int height);
    /// The pattern drawn over the whole picture, sampled at pixel centres.
    [[nodiscard]] static Pixmap FromPattern(const Color& color, const Pattern& pattern, int width,
                                            int height);

    [[nodiscard]] int GetWidth() const { return width_; }
    [[nodiscard]] int GetHeight() const { return height_; }
    /// Pixel (x, y), y counted from the bottom; transparent black outside the picture.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    /// Bytes R, G, B, A per pixel, bottom row first.
    [[nodiscard]] const std::vector<uint8_t>& GetBytes() const { return bytes_; }
    [[nodiscard]] std::vector<uint8_t>& GetBytes() { return bytes_; }
    /// Writes the picture as an opaque PNG file (top row first, as image files hold them); false
    /// with the reason in `error` when the file cannot be written.
    bool WritePng(const std::filesystem::path& path, std::string& error) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace sky
