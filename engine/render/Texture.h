#pragma once
#include <glm/vec2.hpp>

#include <string>

#include "engine/core/Asset.h"
#include "engine/foundation/Color.h"
#include "engine/core/Pattern.h"

namespace sky {

/// A picture for materials, made from a colour and a pattern (data asset
/// {"type": "Texture", "color": "#RRGGBB", "pattern": {...}, "size": [w, h]}).
class Texture final : public Asset {
public:
    /// Colour at `uv` (0..1, origin bottom left).
    [[nodiscard]] Color Sample(glm::vec2 uv) const { return pattern.Sample(color, uv); }
    bool OnLoaded(std::string& error) override;

    Color color = Color::White();
    Pattern pattern;
    /// Size in pixels when drawn; at least 1 x 1.
    glm::vec2 size{64, 64};
};

}  // namespace sky
