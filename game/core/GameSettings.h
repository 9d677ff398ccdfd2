#pragma once
#include "engine/core/Asset.h"

namespace sky::game {

/// Run-time settings, loaded by the resource name "GameSettings". Changes live in the loaded asset
/// only, so they last until the application ends.
class GameSettings final : public Asset {
public:
    float timeScale = 1;
    int framerate = 60;
    float MusicVolume = 0.7f;
    float SFXVolume = 0.9f;

    /// The loaded settings asset, or nullptr (with one error line) when it is missing.
    static GameSettings* Load();

    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;
};

}  // namespace sky::game
