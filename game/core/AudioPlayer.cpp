/*
 * Plays the sounds of AudioList by name. Awake publishes the player through GlobalAudioPlayer, so
 * other code can reach it without a reference, and copies the volumes from the settings. playSFX
 * uses the player's own source, while positional sounds and music each get a new object with its
 * own source. Items sharing a name are all visited, and an effect name that matches none is only
 * logged.
 */
#include "game/core/AudioPlayer.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/core/TimeToLive.h"

namespace sky::game {

void AudioPlayer::Awake() {
    GlobalAudioPlayer::audioPlayer = this;
    source = GetComponent<AudioSource>();
    settings = GameSettings::Load();
    if (settings) {
        // Positional sounds and music are scaled by these copies, whereas Update reads the
        // settings afresh.
        musicVolume = settings->MusicVolume;
        sfxVolume = settings->SFXVolume;
    }
}

void AudioPlayer::Update() {
    // Without settings the source keeps the volume it has.
    if (source && settings) source->volume = settings->SFXVolume;
}

AudioClip* AudioPlayer::PickClip(const AudioItem& item) const {
    // An item without clips would index an empty list; it is skipped with a log line instead.
    if (item.clip.empty()) {
        Log::Warning("sound item \"{}\" has no clips", item.name);
        return nullptr;
    }
    // The drawn entry may itself be empty, so callers must handle nullptr here too.
    return item.clip[static_cast<size_t>(Random::Range(0, static_cast<int>(item.clip.size())))].Get();
}

void AudioPlayer::playSFX(const std::string& name) {
    bool found = false;
    for (const AudioItem& item : AudioList) {
        if (item.name != name) continue;
        found = true;
        AudioClip* clip = PickClip(item);
        // The name has already counted as found, so a missing source is not logged as an unknown
        // sound.
        if (!source) continue;
        source->soundName = item.name;
        if (clip) source->PlayOneShot(clip);
        source->volume = sfxVolume * item.volume;
        source->loop = item.loop;
    }
    if (!found) Log::Info("no sfx found with name: " + name);
}

void AudioPlayer::playSFXAtPosition(const std::string& name, const glm::vec3& worldPosition, Transform* parent) {
    bool found = false;
    for (AudioItem& item : AudioList) {
        if (item.name != name) continue;
        found = true;
        const float now = static_cast<float>(Time::GameTime());
        // With a minimum of 0.5 s and a last play at 10.0, a call at 10.3 is refused and one at
        // 10.5 plays. A refusal ends the whole call, including later items of the same name.
        if (now - item.lastTimePlayed < item.MinTimeBetweenCall) return;
        item.lastTimePlayed = now;
        AudioClip* clip = PickClip(item);
        GameObject& go = GameObject::Create(name, parent);
        // Set after parenting, as a world position, so the parent's own placement does not shift
        // the sound.
        go.GetTransform().SetPosition(worldPosition);
        auto& s = go.AddComponent<AudioSource>();
        s.clip = clip;
        s.spatialBlend = 1;
        s.minDistance = 4;
        s.volume = item.volume * sfxVolume;
        // Routes the new source through the same mixer group as the player's own.
        if (source) s.outputAudioMixerGroup = source->outputAudioMixerGroup;
        s.loop = item.loop;
        s.soundName = item.name;
        s.Play();
        // A one-shot object is removed after its clip's length. A loop has no such end and stays
        // until something else removes it.
        if (!item.loop && clip) go.AddComponent<TimeToLive>().LifeTime = clip->GetLength();
    }
    if (!found) Log::Info("no sfx found with name: " + name);
}

void AudioPlayer::playSFXAtPosition(const std::string& name, const glm::vec3& worldPosition) {
    // Parents the sound to the top of the player's own hierarchy.
    playSFXAtPosition(name, worldPosition, &GetTransform().GetRoot());
}

void AudioPlayer::playMusic(const std::string& name) {
    GameObject& go = GameObject::Create("Music");
    // Set before the lookup, so music refers to the new object even when no item matches.
    music = &go;
    auto& s = go.AddComponent<AudioSource>();
    // There is one source for all matches, so the last item with this name determines what it
    // plays.
    for (const AudioItem& item : AudioList) {
        if (item.name != name) continue;
        s.clip = item.clip.empty() ? nullptr : item.clip.front().Get();
        s.loop = true;
        s.volume = item.volume * musicVolume;
        s.soundName = item.name;
        s.Play();
    }
}

float AudioPlayer::GetMusicItemVolume() const {
    // The menu derives the music volume from the first entry; an empty list reads as full volume.
    return AudioList.empty() ? 1.f : AudioList.front().volume;
}

SKY_RECORD(AudioItem) {
    type.Field("name", &AudioItem::name)
        .Field("volume", &AudioItem::volume)
        .Field("MinTimeBetweenCall", &AudioItem::MinTimeBetweenCall)
        .Field("loop", &AudioItem::loop)
        .Field("clip", &AudioItem::clip)
        .Field("lastTimePlayed", &AudioItem::lastTimePlayed);
}

SKY_REGISTER(AudioPlayer, sky::Component) {
    type.Field("AudioList", &AudioPlayer::AudioList)
        .Field("source", &AudioPlayer::source)
        .Field("musicVolume", &AudioPlayer::musicVolume)
        .Field("sfxVolume", &AudioPlayer::sfxVolume)
        .Field("settings", &AudioPlayer::settings)
        .Field("music", &AudioPlayer::music)
        .Op("playSFX", &AudioPlayer::playSFX)
        .Op("playMusic", &AudioPlayer::playMusic);
}

SKY_REGISTER(GlobalAudioPlayer, void) { type.Static("audioPlayer", &GlobalAudioPlayer::audioPlayer); }

}  // namespace sky::game
