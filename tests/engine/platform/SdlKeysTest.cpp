/*
 * Checks the translation from SDL key codes to the engine's own on a sample of keys.
 */
#include "engine/platform/SdlKeys.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <utility>

namespace sky {
namespace {

TEST(SdlKeysTest, SdlKeyCodesMapToTheGamesKeys) {
    // Keypad Enter shares Return with the main key, and a key without a counterpart, such as Caps
    // Lock, gives None.
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_f, KeyCode::F},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_F5, KeyCode::F5},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(KeyFromSdl(code), expected) << code;
}

}  // namespace
}  // namespace sky
