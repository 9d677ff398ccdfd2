/*
 * Fetches the settings asset by its resource name, range-checks the values read into it and
 * registers its four fields for loading.
 */
#include "game/core/GameSettings.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Register.h"
#include "engine/runtime/Runtime.h"

namespace sky::game {

GameSettings* GameSettings::Load() { return Runtime::Get().GetAssets().Load<GameSettings>("GameSettings"); }

void GameSettings::Validate(LoadContext& ctx) {
    // The branches are chained, so a call reports the first bad value only. NaN fails every
    // ordered comparison, so `< 0 || > 100` alone would let it through: the time scale needs
    // isfinite, and the volumes are tested as "not inside 0 to 1", which rejects NaN too.
    if (!std::isfinite(timeScale) || timeScale < 0 || timeScale > 100)
        ctx.FailAt("timeScale", fmt::format("{} must be 0 to 100", timeScale));
    else if (framerate < 1 || framerate > 1000)
        ctx.FailAt("framerate", fmt::format("{} must be 1 to 1000", framerate));
    else if (!(MusicVolume >= 0 && MusicVolume <= 1))
        ctx.FailAt("MusicVolume", fmt::format("{} must be 0 to 1", MusicVolume));
    else if (!(SFXVolume >= 0 && SFXVolume <= 1))
        ctx.FailAt("SFXVolume", fmt::format("{} must be 0 to 1", SFXVolume));
}

SKY_REGISTER(GameSettings, sky::Asset) {
    type.Field("timeScale", &GameSettings::timeScale)
        .Field("framerate", &GameSettings::framerate)
        .Field("MusicVolume", &GameSettings::MusicVolume)
        .Field("SFXVolume", &GameSettings::SFXVolume);
}

}  // namespace sky::game
