#include "engine/core/Pattern.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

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

Color Scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

bool Inside(glm::vec2 uv, float x0, float y0, float x1, float y1) {
    return uv.x >= x0 && uv.x < x1 && uv.y >= y0 && uv.y < y1;
}

/// A few percent of brightness that varies from pixel to pixel but never between runs, so painted
/// walls and asphalt read as a material rather than plastic.
float Grain(glm::vec2 uv) {
    const float h = std::sin(uv.x * 1271.1f + uv.y * 3117.7f) * 43758.5453f;
    return 0.96f + 0.08f * (h - std::floor(h));
}

/// Glass darker at the top, where it reflects the sky less than the street.
Color Glass(const Color& glass, float v) {
    return Scaled(glass, 1.15f - 0.35f * v);
}

/// One storey of one bay: a framed window with a sill over a band that marks the floor.
Color Window(const Color& wall, const Color& glass, glm::vec2 uv) {
    if (uv.y < 0.07f) return Scaled(wall, 0.72f);
    if (Inside(uv, 0.22f, 0.30f, 0.78f, 0.86f)) {
        // Two panes split by a mullion.
        if (std::abs(uv.x - 0.5f) < 0.015f || uv.y > 0.84f) return Scaled(wall, 0.55f);
        return Glass(glass, (uv.y - 0.30f) / 0.56f);
    }
    if (Inside(uv, 0.19f, 0.26f, 0.81f, 0.30f)) return Scaled(wall, 1.2f);  // sill
    if (Inside(uv, 0.19f, 0.30f, 0.81f, 0.89f)) return Scaled(wall, 0.6f);  // frame
    return Scaled(wall, Grain(uv));
}

/// The ground floor of one bay: a door on the left, a shop window on the right, a fascia above.
Color Storefront(const Color& wall, const Color& glass, glm::vec2 uv) {
    if (uv.y > 0.84f) return Scaled(wall, uv.y > 0.9f ? 0.8f : 0.55f);
    if (Inside(uv, 0.10f, 0.0f, 0.38f, 0.68f))
        return Inside(uv, 0.13f, 0.0f, 0.35f, 0.64f) ? Scaled(glass, 0.45f) : Scaled(wall, 0.5f);
    if (Inside(uv, 0.48f, 0.16f, 0.94f, 0.76f))
        return Inside(uv, 0.50f, 0.18f, 0.92f, 0.74f) ? Glass(glass, (uv.y - 0.18f) / 0.56f)
                                                      : Scaled(wall, 0.5f);
    return Scaled(wall, Grain(uv) * 0.9f);
}

/// An office tower's skin: tall glass panels between thin mullions and spandrels at every floor.
Color CurtainWall(const Color& frame, const Color& glass, glm::vec2 uv) {
    const float u = uv.x * 2 - std::floor(uv.x * 2);
    if (uv.y < 0.16f || u < 0.04f || u > 0.96f) return Scaled(frame, uv.y < 0.16f ? 0.8f : 1.f);
    return Glass(glass, (uv.y - 0.16f) / 0.84f);
}

/// Paint on asphalt along a road: u runs along it (one tile is one dash and its gap), v across it.
Color Lanes(const Color& asphalt, const Color& paint, glm::vec2 uv) {
    const bool edge = (uv.y > 0.02f && uv.y < 0.035f) || (uv.y > 0.965f && uv.y < 0.98f);
    const bool dash = std::abs(uv.y - 0.5f) < 0.012f && uv.x < 0.5f;
    return edge || dash ? paint : Scaled(asphalt, Grain(uv));
}

/// A video's play sign: a triangle pointing right, in the middle of the picture.
bool InPlay(glm::vec2 uv) {
    const float x = (uv.x - 0.3f) / 0.45f;  // 0 at the flat side, 1 at the tip
    return x >= 0 && x <= 1 && std::abs(uv.y - 0.5f) <= 0.32f * (1 - x);
}

/// A padlock: a square body under a round shackle.
bool InPadlock(glm::vec2 uv) {
    if (uv.x >= 0.2f && uv.x <= 0.8f && uv.y >= 0.08f && uv.y <= 0.55f) return true;
    const float r = glm::length(uv - glm::vec2(0.5f, 0.6f));
    return uv.y >= 0.55f && r >= 0.17f && r <= 0.28f;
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
    if (kind == "grid") {
        const glm::vec2 cell = uv * n - glm::floor(uv * n);
        const float line = 0.06f;
        return cell.x < line || cell.y < line ? color2 : Scaled(color, Grain(uv));
    }
    if (kind == "window") return Window(color, color2, uv);
    if (kind == "storefront") return Storefront(color, color2, uv);
    if (kind == "curtainWall") return CurtainWall(color, color2, uv);
    if (kind == "lanes") return Lanes(color, color2, uv);
    if (kind == "circle") return glm::length(uv - glm::vec2(0.5f)) <= 0.5f ? color : color2;
    if (kind == "arrowUp" || kind == "arrowDown") {
        const glm::vec2 p = kind == "arrowUp" ? uv : glm::vec2(uv.x, 1 - uv.y);
        if (InArrow(p, kRim)) return color;
        return InArrow(p, 0) ? color2 : Color::Clear();
    }
    if (kind == "play") return InPlay(uv) ? color : color2;
    if (kind == "padlock") return InPadlock(uv) ? color : color2;
    return color;
}

void Pattern::Validate(LoadContext& ctx) const {
    static constexpr std::string_view kKinds[] = {
        "solid", "checker", "stripes",    "gradient",    "circle", "arrowUp", "arrowDown",
        "grid",  "window",  "storefront", "curtainWall", "lanes",  "play",    "padlock"};
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds))
        ctx.FailAt("kind", fmt::format("unknown pattern \"{}\" ({})", kind, fmt::join(kKinds, ", ")));
    else if (cells < 1 || cells > 4096)
        ctx.FailAt("cells", fmt::format("{} cells; 1 to 4096", cells));
}

SKY_RECORD(Pattern) {
    type.Field("kind", &Pattern::kind).Field("color2", &Pattern::color2).Field("cells", &Pattern::cells);
}

}  // namespace sky
