/*
 * Prepares a scene when its object is created: time settings first, then a sound player if one is
 * wanted and absent, then the music, queued for one second later.
 */
#include "game/frontend/LevelInit.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "game/core/AudioPlayer.h"

namespace sky::game {

void LevelInit::Awake() {
    settings = GameSettings::Load();
    if (settings) {
        Time::SetTimeScale(settings->timeScale);
        Time::SetTargetFrameRate(settings->framerate);
    }
    // An existing player is left alone, and audioplayer is not pointed at it.
    if (!GameObject::FindObjectOfType<AudioPlayer>() && createAudioPlayer) {
        if (auto* t = Runtime::Get().GetAssets().Load<Template>("AudioPlayer"))
            audioplayer = t->Instantiate(glm::vec3(0), glm::quat(1, 0, 0, 0));
    }
    // The string has to match the operation registered below. Music goes through audioplayer, so
    // if that is unset when the delay ends, PlayMusic does nothing.
    if (playMusic && createAudioPlayer) Invoke("PlayMusic", 1.f);
}

void LevelInit::PlayMusic() {
    if (!audioplayer) return;
    if (auto* player = audioplayer->GetComponent<AudioPlayer>()) player->playMusic(LevelMusic);
}

SKY_REGISTER(LevelInit, sky::Component) {
    type.Field("LevelMusic", &LevelInit::LevelMusic)
        .Field("playMusic", &LevelInit::playMusic)
        .Field("createAudioPlayer", &LevelInit::createAudioPlayer)
        .Field("audioplayer", &LevelInit::audioplayer)
        .Field("settings", &LevelInit::settings)
        .Op("PlayMusic", &LevelInit::PlayMusic);
}

}  // namespace sky::game
