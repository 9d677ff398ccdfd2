/*
 * Scans the names of the video drivers compiled into SDL, needing no SDL_Init first.
 */
#include "support/GlRequirement.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace sky::test {

bool OffscreenDriverPresent() {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (std::strcmp(SDL_GetVideoDriver(i), "offscreen") == 0) return true;
    return false;
}

}  // namespace sky::test
