/*
 * Refuses a texture smaller than one pixel and registers its three data fields.
 */
#include "engine/render/Texture.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky {

void Texture::Validate(LoadContext& ctx) {
    // Negating the whole test also catches NaN, which compares false.
    if (!(size.x >= 1 && size.y >= 1))
        ctx.FailAt("size", fmt::format("{} x {} pixels; at least 1 x 1", size.x, size.y));
}

SKY_REGISTER(Texture, sky::Asset) {
    type.Field("color", &Texture::color).Field("pattern", &Texture::pattern).Field("size", &Texture::size);
}

}  // namespace sky
