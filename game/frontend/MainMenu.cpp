/*
 * Runs the menu screen. Start loads the settings and shows the volumes and the coin balance; after
 * that the work is done by operations registered for bindings. The slider operations write into
 * the same settings object that Init read, and the buttons play their sound before they change
 * scene, open a page or quit. Unset sliders, coin text or settings are skipped.
 */
#include "game/frontend/MainMenu.h"

#include <string>

#include "engine/assets/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/core/GlobalValue.h"
#include "kits/tween/Tween.h"

namespace sky::game {
namespace {
// Length of a count whatever the difference: 10 coins and 10,000 coins take equally long.
constexpr float kCountUpSeconds = 2.f;
}  // namespace

void MainMenu::Start() {
    Init();
}

void MainMenu::Update() {
    // The whole screen is controls: nothing here looks around with the pointer.
    Input::RequestFreePointer();
}

void MainMenu::Init() {
    settings = GameSettings::Load();
    if (settings) {
        // Set without notifying, so that showing the stored volumes does not set off the sliders'
        // change handlers.
        if (musicSlider) musicSlider->SetValueWithoutNotify(settings->MusicVolume);
        if (soundSlider) soundSlider->SetValueWithoutNotify(settings->SFXVolume);
    }
    UpdateValues();
}

void MainMenu::UpdateValues() {
    if (!txtCoins) return;
    const std::string balance = std::to_string(GlobalValue::GetCurrentAmount());
    // Compares with the text on screen, not with the target of a running count: a call in
    // mid-count starts a new full-length count even if the balance is the same.
    if (txtCoins->text == balance) return;
    // The callback captures this reference rather than the menu, and tests it on each step in case
    // the label is gone before the count ends.
    Ref<Text> counter = txtCoins;
    // A balance that changes mid-count (a purchase) counts on from what shows now.
    if (countUp_) tween::Tween::Kill(countUp_);
    countUp_ = tween::Tween::Text(
        txtCoins->text, balance, kCountUpSeconds,
        [counter](const std::string& shown) {
            if (counter) counter->text = shown;
        },
        true, {}, Ref<Object>(this));
}

void MainMenu::ChangeMusisVolume() {
    if (!musicSlider) return;
    const float value = musicSlider->GetValue();
    // Stored before the lookup below, so the setting is kept even when the scene has no "Music"
    // object.
    if (settings) settings->MusicVolume = value;
    GameObject* music = GameObject::Find("Music");
    if (!music) return;
    auto* source = music->GetComponent<AudioSource>();
    if (!source) return;
    // A sound player without a list (or none at all) gives the music item full volume.
    const float item =
        GlobalAudioPlayer::audioPlayer ? GlobalAudioPlayer::audioPlayer->GetMusicItemVolume() : 1.f;
    // The slider scales the item's own volume: an item at 0.5 with the slider at 0.8 plays at 0.4.
    source->volume = item * value;
}

void MainMenu::ChangeSoundVolume() {
    // Changes the setting only; no audio source is touched here, unlike with the music slider.
    if (settings && soundSlider) settings->SFXVolume = soundSlider->GetValue();
}

void MainMenu::ButtonSound() {
    // Without a sound player the click is silent and the calling button still does its work.
    if (GlobalAudioPlayer::audioPlayer) GlobalAudioPlayer::audioPlayer->playSFX("ButtonSound");
}

void MainMenu::PlayGame() {
    ButtonSound();
    // Build order decides what Play opens: from a menu at index 1 it is scene 2.
    SceneManager::LoadScene(SceneManager::GetActiveScene().GetBuildIndex() + 1);
}

void MainMenu::PlayTutorial() {
    ButtonSound();
    SceneManager::LoadScene("Tutorial");
}

void MainMenu::More() {
    ButtonSound();
    Log::Info("More Button Clicked");
    // The market: scheme is handled by the store app on Android.
    Application::OpenURL("market://search?q=pub:" + developerId);
}

void MainMenu::Rate() {
    ButtonSound();
    Log::Info("Rate Button Clicked");
    Application::OpenURL("market://details?id=" + Application::GetIdentifier());
}

void MainMenu::Exit() {
    ButtonSound();
    World::Get().Quit();
}

SKY_REGISTER(MainMenu, sky::Component) {
    // The strings are the names bindings use, so the spelling "ChangeMusisVolume" has to stay the
    // same here and in the bindings.
    type.Field("musicSlider", &MainMenu::musicSlider)
        .Field("soundSlider", &MainMenu::soundSlider)
        .Field("txtCoins", &MainMenu::txtCoins)
        .Field("developerId", &MainMenu::developerId)
        .Field("settings", &MainMenu::settings)
        .Op("UpdateValues", &MainMenu::UpdateValues)
        .Op("ChangeMusisVolume", &MainMenu::ChangeMusisVolume)
        .Op("ChangeSoundVolume", &MainMenu::ChangeSoundVolume)
        .Op("ButtonSound", &MainMenu::ButtonSound)
        .Op("PlayGame", &MainMenu::PlayGame)
        .Op("PlayTutorial", &MainMenu::PlayTutorial)
        .Op("More", &MainMenu::More)
        .Op("Rate", &MainMenu::Rate)
        .Op("Exit", &MainMenu::Exit);
}

}  // namespace sky::game
