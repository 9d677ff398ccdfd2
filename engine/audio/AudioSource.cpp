/*
 * Turns calls on a source into voices held by the audio system: the source has the settings, the
 * voices have the playback position. Play and PlayOneShot check the clip and the enabled state
 * before they start a voice. The other controls pass the source along so that the system can find
 * its voices, and they do nothing when no system is running. While voices play, the system calls
 * back into GetEffectiveVolume for their loudness.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky {

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource \"{}\": Play with no clip", GetGameObject().GetPath());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource \"{}\": cannot play while disabled or inactive", GetGameObject().GetPath());
        return;
    }
    // The false marks this as the source's own voice, which replaces the one before it; a scale of
    // 1 leaves `volume` as it is.
    AudioSystem::Get().StartVoice(*this, *clip, false, 1);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource \"{}\": PlayOneShot with no clip", GetGameObject().GetPath());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource \"{}\": cannot play while disabled or inactive", GetGameObject().GetPath());
        return;
    }
    AudioSystem::Get().StartVoice(*this, *oneShot, true, volumeScale);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::TryGet()) audio->StopVoices(*this);
}

void AudioSource::Pause() {
    if (AudioSystem* audio = AudioSystem::TryGet()) audio->PauseVoices(*this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* audio = AudioSystem::TryGet()) audio->PauseVoices(*this, false);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* audio = AudioSystem::TryGet();
    return audio && audio->IsPlaying(*this);
}

float AudioSource::GetTime() const {
    const AudioSystem* audio = AudioSystem::TryGet();
    return audio ? audio->GetTime(*this) : 0.f;
}

void AudioSource::SetTime(float seconds) {
    if (AudioSystem* audio = AudioSystem::TryGet()) audio->SetTime(*this, seconds);
}

// Multiplies the factors: volume 0.5, scale 0.5, group 1 and distance 0.5 give 0.125. volumeScale
// has no upper limit, so a scale above 1 can lift the result past 1.
float AudioSource::GetEffectiveVolume(float volumeScale) const {
    if (mute) return 0;
    const float group = outputAudioMixerGroup ? outputAudioMixerGroup->GetGain() : 1.f;
    const AudioSystem* audio = AudioSystem::TryGet();
    const float distance = audio ? audio->GetAttenuation(*this) : 1.f;
    return std::clamp(volume, 0.f, 1.f) * std::max(volumeScale, 0.f) * group * distance;
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* clip, const glm::vec3& position, float volume) {
    if (!clip) {
        Log::Warning("AudioSource.PlayClipAtPoint with no clip");
        return nullptr;
    }
    GameObject& go = GameObject::Create("One shot audio");
    // The position must be set before Play, because StartVoice records where the source is and how
    // loud it is at that moment.
    go.GetTransform().SetPosition(position);
    AudioSource& source = go.AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.spatialBlend = 1;
    // Tells the system to destroy the whole object once its voice has ended and nothing else of
    // this source is playing.
    source.removeWhenDone_ = true;
    source.Play();
    return &source;
}

void AudioSource::OnEnable() {
    // The clip is tested here so that an enabled source without one does not log Play's warning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Voices end here instead of pausing, so enabling the source again starts its clip from the
    // beginning, and only with playOnAwake.
    Stop();
}

SKY_REGISTER(AudioSource, sky::Component) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("mute", &AudioSource::mute)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause)
        .ReadOnly("isPlaying", &AudioSource::IsPlaying)
        .ReadOnly("time", &AudioSource::GetTime);
}

}  // namespace sky
