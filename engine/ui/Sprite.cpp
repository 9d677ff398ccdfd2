/*
 * Rejects a sprite whose size is below 1 x 1 on either axis and registers its fields under the
 * asset type.
 */
#include "engine/ui/Sprite.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky {

void Sprite::Validate(LoadContext& ctx) {
    if (!(size.x >= 1 && size.y >= 1)) ctx.FailAt("size", fmt::format("{} x {}; at least 1 x 1", size.x, size.y));
}

SKY_REGISTER(Sprite, sky::Asset) {
    type.Field("color", &Sprite::color).Field("pattern", &Sprite::pattern).Field("size", &Sprite::size);
}

}  // namespace sky
