#pragma once
#include <cstdint>

#include "engine/input/KeyCode.h"

namespace sky {

/// The key for an SDL key code (SDL_Keycode), None for keys the game does not use.
[[nodiscard]] KeyCode KeyFromSdl(int32_t sdlKeycode);

}  // namespace sky
