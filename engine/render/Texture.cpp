#include "engine/render/Texture.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky {

bool Texture::OnLoaded(std::string& error) {
    if (!(size.x >= 1 && size.y >= 1)) {
        error = fmt::format("at /size: {} x {} pixels; at least 1 x 1", size.x, size.y);
        return false;
    }
    error = pattern.Validate();
    return error.empty();
}

SKY_REGISTER(Texture, sky::Asset) {
    type.Field("color", &Texture::color).Field("pattern", &Texture::pattern).Field("size", &Texture::size);
}

}  // namespace sky
