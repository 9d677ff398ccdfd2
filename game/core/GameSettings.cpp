#include "game/core/GameSettings.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Register.h"

namespace sky::game {

GameSettings* GameSettings::Load() { return Runtime::Get().GetAssets().Load<GameSettings>("GameSettings"); }

bool GameSettings::OnLoaded(std::string& error) {
    if (!std::isfinite(timeScale) || timeScale < 0) error = fmt::format("timeScale {} must be 0 or more", timeScale);
    else if (framerate < 1) error = fmt::format("framerate {} must be at least 1", framerate);
    else if (!(MusicVolume >= 0 && MusicVolume <= 1)) error = fmt::format("MusicVolume {} must be 0 to 1", MusicVolume);
    else if (!(SFXVolume >= 0 && SFXVolume <= 1)) error = fmt::format("SFXVolume {} must be 0 to 1", SFXVolume);
    return error.empty();
}

SKY_REGISTER(GameSettings, sky::Asset) {
    type.Field("timeScale", &GameSettings::timeScale)
        .Field("framerate", &GameSettings::framerate)
        .Field("MusicVolume", &GameSettings::MusicVolume)
        .Field("SFXVolume", &GameSettings::SFXVolume);
}

}  // namespace sky::game
