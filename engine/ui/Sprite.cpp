#include "engine/ui/Sprite.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky {

bool Sprite::OnLoaded(std::string& error) {
    if (!(size.x >= 1 && size.y >= 1)) {
        error = fmt::format("at /size: {} x {}; at least 1 x 1", size.x, size.y);
        return false;
    }
    error = pattern.Validate();
    return error.empty();
}

SKY_REGISTER(Sprite, sky::Asset) {
    type.Field("color", &Sprite::color).Field("pattern", &Sprite::pattern).Field("size", &Sprite::size);
}

}  // namespace sky
