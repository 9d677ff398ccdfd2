/*
 * Hands a URL to SDL_OpenURL; `error` is written only when that fails.
 */
#include "engine/platform/SystemLinks.h"

#include <SDL2/SDL.h>

namespace sky {

bool SystemLinks::Open(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace sky
