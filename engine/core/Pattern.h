#pragma once
#include <glm/vec2.hpp>

#include <string>

#include "engine/foundation/Color.h"

namespace sky {

class LoadContext;

/// A procedural picture for textures and sprites, so content needs no image files:
/// "solid" (the base colour), "checker", "stripes" (horizontal bands), "gradient" (base colour at
/// the bottom to `color2` at the top), "circle" (a disc of the base colour on `color2`), or
/// "arrowUp" / "arrowDown" (an arrow of the base colour rimmed with `color2`, pointing to the top
/// or the bottom edge, on nothing: clear around it). For the city: "grid" (lines of `color2` between
/// `cells` x `cells` slabs), "window" (one storey of one bay of wall, a framed window of glass
/// `color2`), "storefront" (a ground-floor bay: door and shop window), "curtainWall" (glass panels
/// between mullions) and "lanes" (asphalt with paint `color2`: edge lines and one centre dash
/// along u). For badges: "play" (a video's triangle of the base colour on `color2`) and "padlock"
/// (a lock of the base colour on `color2`).
struct Pattern {
    std::string kind = "solid";
    Color color2 = Color::Black();
    /// Checker cells or stripes across the picture.
    int cells = 8;

    /// Colour at `uv` (0..1 on both axes, origin bottom left) for the base colour `color`.
    [[nodiscard]] Color Sample(const Color& color, glm::vec2 uv) const;
    /// Checks the kind and the cell count read from a file (the codec calls it).
    void Validate(LoadContext& ctx) const;
};

}  // namespace sky
