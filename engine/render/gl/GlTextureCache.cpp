/*
 * Keeps one texture per owner address and redraws it when the colour, pattern or final pixel size
 * differs from the entry. A redraw destroys the old texture, so a returned reference lasts until
 * then.
 */
#include "engine/render/gl/GlTextureCache.h"

#include <algorithm>

#include "engine/render/Pixmap.h"

namespace sky {

const GlTexture& GlTextureCache::Get(const void* owner, const Color& color, const Pattern& pattern,
                                     glm::vec2 size, int halvings) {
    // Halved first, then capped: 300 x 100 with one halving and a cap of 128 gives 128 x 50.
    const glm::ivec2 pixels(std::clamp(static_cast<int>(size.x) >> halvings, 1, maxPixels_),
                            std::clamp(static_cast<int>(size.y) >> halvings, 1, maxPixels_));
    Entry& e = entries_[owner];
    if (!e.gpu || e.color != color || e.kind != pattern.kind || e.color2 != pattern.color2 ||
        e.cells != pattern.cells || e.size != pixels) {
        e.gpu = std::make_unique<GlTexture>(Pixmap::FromPattern(color, pattern, pixels.x, pixels.y), repeat_);
        e.color = color;
        e.kind = pattern.kind;
        e.color2 = pattern.color2;
        e.cells = pattern.cells;
        e.size = pixels;
    }
    return *e.gpu;
}

}  // namespace sky
