#pragma once
#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Pattern.h"
#include "engine/foundation/Color.h"
#include "engine/render/gl/GlTexture.h"

namespace sky {

/// GPU copies of procedural pictures (texture and sprite assets), drawn from their colour and
/// pattern on first use and drawn again when those change.
class GlTextureCache {
public:
    /// `repeat` as GlTexture takes it; pictures are at most `maxPixels` a side.
    GlTextureCache(bool repeat, int maxPixels) : repeat_(repeat), maxPixels_(maxPixels) {}

    /// The GPU copy of the picture `owner` (the asset) shows now, drawn at 1/2^`halvings` of its
    /// size (the quality's texture limit; at least one pixel a side).
    const GlTexture& Get(const void* owner, const Color& color, const Pattern& pattern, glm::vec2 size,
                         int halvings = 0);

private:
    struct Entry {
        std::unique_ptr<GlTexture> gpu;
        Color color;
        std::string kind;
        Color color2;
        int cells = 0;
        glm::ivec2 size{0};
    };

    bool repeat_;
    int maxPixels_;
    std::unordered_map<const void*, Entry> entries_;
};

}  // namespace sky
