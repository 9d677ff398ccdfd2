/*
 * Converts colours to and from hex text, one byte per component, scaled by 255.
 */
#include "engine/foundation/Color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool Color::FromHex(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    // Alpha starts at 1, so a text without alpha digits gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    // `out` is written only here, so a failed parse leaves it untouched.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::string Color::ToHex() const {
    // Clamping keeps each component to two digits; 0.5 gives lround(127.5) = 128, printed as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(r), byte(g), byte(b), byte(a));
}

}  // namespace sky
