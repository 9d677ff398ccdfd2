#pragma once
#include <glm/vec2.hpp>

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Pattern.h"
#include "engine/foundation/Color.h"

namespace sky {

/// A picture for materials, made from a colour and a pattern (data asset
/// {"type": "Texture", "color": "#RRGGBB", "pattern": {...}, "size": [w, h]}).
class Texture final : public Asset {
public:
    /// Colour at `uv` (0..1, origin bottom left).
    [[nodiscard]] Color Sample(glm::vec2 uv) const { return pattern.Sample(color, uv); }
    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;

    Color color = Color::White();
    Pattern pattern;
    /// Size in pixels when drawn; at least 1 x 1.
    glm::vec2 size{64, 64};
};

}  // namespace sky
