#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/core/GameSettings.h"

namespace sky::game {

/// Per-scene start-up: applies the settings' time scale and frame rate, creates the sound player
/// when the scene has none, and starts the scene's music.
class LevelInit final : public Component {
public:
    std::string LevelMusic = "Music";
    bool playMusic = true;
    bool createAudioPlayer = false;
    Ref<GameObject> audioplayer;
    Ref<GameSettings> settings;

    void PlayMusic();

protected:
    void Awake() override;
};

}  // namespace sky::game
