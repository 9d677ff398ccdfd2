#include "engine/platform/DataFolder.h"

#include <SDL.h>

#include <cstdlib>

namespace sky {

std::filesystem::path DataFolder::Default() {
#ifdef __ANDROID__
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) return std::filesystem::path(internal);
#endif
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "skyhook";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "skyhook";
    // No home at all (bare service environment): keep data next to where the game was started.
    return std::filesystem::path("skyhook-data");
}

}  // namespace sky
