#pragma once
#include <glm/vec4.hpp>

#include <string>
#include <string_view>

namespace sky {

/// Linear RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    /// Parses "#RRGGBB" or "#RRGGBBAA" (case-insensitive); false on anything else.
    [[nodiscard]] static bool FromHex(std::string_view text, Color& out);
    /// "#RRGGBBAA".
    [[nodiscard]] std::string ToHex() const;
    [[nodiscard]] glm::vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace sky
