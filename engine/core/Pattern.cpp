#include "engine/core/Pattern.h"

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Register.h"

namespace sky {
namespace {

/// Half the width of an arrow's shaft, and how wide its rim is, as shares of the picture.
constexpr float kShaftHalf = 0.18f;
constexpr float kRim = 0.09f;

/// Inside an arrow pointing to v = 1 (head over the top half, shaft below), at least `inset` in.
bool InArrow(glm::vec2 uv, float inset) {
    const float across = std::abs(uv.x - 0.5f);
    const bool head = uv.y >= 0.5f + inset && (1.f - uv.y - across) / std::sqrt(2.f) >= inset;
    const bool shaft = across <= kShaftHalf - inset && uv.y >= inset && uv.y <= 0.75f;
    return head || shaft;
}

}  // namespace

Color Pattern::Sample(const Color& color, glm::vec2 uv) const {
    uv = glm::clamp(uv, glm::vec2(0), glm::vec2(1));
    const float n = static_cast<float>(cells > 0 ? cells : 1);
    if (kind == "checker") {
        const int cx = static_cast<int>(std::floor(uv.x * n)), cy = static_cast<int>(std::floor(uv.y * n));
        return ((cx + cy) % 2 == 0) ? color : color2;
    }
    if (kind == "stripes") return (static_cast<int>(std::floor(uv.y * n)) % 2 == 0) ? color : color2;
    if (kind == "gradient") {
        const float t = uv.y;
        return {color.r + (color2.r - color.r) * t, color.g + (color2.g - color.g) * t,
                color.b + (color2.b - color.b) * t, color.a + (color2.a - color.a) * t};
    }
    if (kind == "circle") return glm::length(uv - glm::vec2(0.5f)) <= 0.5f ? color : color2;
    if (kind == "arrowUp" || kind == "arrowDown") {
        const glm::vec2 p = kind == "arrowUp" ? uv : glm::vec2(uv.x, 1 - uv.y);
        if (InArrow(p, kRim)) return color;
        return InArrow(p, 0) ? color2 : Color::Clear();
    }
    return color;
}

void Pattern::Validate(LoadContext& ctx) const {
    if (kind != "solid" && kind != "checker" && kind != "stripes" && kind != "gradient" && kind != "circle" &&
        kind != "arrowUp" && kind != "arrowDown")
        ctx.FailAt("kind", fmt::format("unknown pattern \"{}\" (solid, checker, stripes, gradient, circle, "
                                       "arrowUp, arrowDown)",
                                       kind));
    else if (cells < 1 || cells > 4096)
        ctx.FailAt("cells", fmt::format("{} cells; 1 to 4096", cells));
}

SKY_RECORD(Pattern) {
    type.Field("kind", &Pattern::kind).Field("color2", &Pattern::color2).Field("cells", &Pattern::cells);
}

}  // namespace sky
