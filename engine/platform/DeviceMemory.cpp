#include "engine/platform/DeviceMemory.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace sky {

int DeviceMemory::SystemMegabytes() {
    // Needs no SDL subsystem, so it answers headless too.
    return std::max(0, SDL_GetSystemRAM());
}

}  // namespace sky
