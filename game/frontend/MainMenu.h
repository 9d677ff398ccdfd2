#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameSettings.h"
#include "kits/tween/Tween.h"

namespace sky::game {

/// The menu screen: the coin counter, the music and sound sliders, and Play, More, Rate and Exit.
class MainMenu final : public Component {
public:
    /// Configured: the music volume slider (0..1).
    Ref<Slider> musicSlider;
    /// Configured: the sound effects volume slider (0..1).
    Ref<Slider> soundSlider;
    /// Configured: the coin counter.
    Ref<Text> txtCoins;
    /// Configured: the publisher's identifier on the store, for More (empty by default).
    std::string developerId;
    /// The settings asset (run-time).
    Ref<GameSettings> settings;

    /// Counts the coin counter up to the balance over 2 s, unless it already shows it.
    void UpdateValues();
    /// Music slider moved: the settings' music volume and the "Music" object's volume follow.
    void ChangeMusisVolume();
    /// Sound slider moved: the settings' effects volume follows.
    void ChangeSoundVolume();
    /// Plays "ButtonSound" on the scene's sound player.
    void ButtonSound();
    /// Loads the scene after the menu in build order.
    void PlayGame();
    /// Loads the tutorial scene ("Tutorial").
    void PlayTutorial();
    /// Opens the publisher's page on the store.
    void More();
    /// Opens this game's page on the store.
    void Rate();
    /// Quits the application.
    void Exit();

protected:
    void Start() override;
    /// Keeps the pointer free for the menu's buttons and sliders.
    void Update() override;

private:
    void Init();

    tween::TweenHandle countUp_;  // the running count-up, replaced by a newer one
};

}  // namespace sky::game
