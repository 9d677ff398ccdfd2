#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {

/// Plays clips from its object's position. Play runs the source's own clip (one at a time, looping
/// when `loop`); PlayOneShot adds overlapping voices that never loop. Volume, pitch, mute and
/// position are read live while voices play; sounds follow real time (pausing the game does not
/// stretch them). Disabling or deactivating the source stops everything it plays.
class AudioSource : public Component {
public:
    /// Plays `clip` from the start, replacing what Play started before (one-shots carry on).
    void Play();
    /// Plays a clip once on top of whatever this source plays, at `volume` x `volumeScale`.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    /// Stops every voice of this source, one-shots included.
    void Stop();
    /// Holds every voice where it is until UnPause.
    void Pause();
    void UnPause();
    /// Something of this source is sounding (its clip or a one-shot), not paused.
    [[nodiscard]] bool IsPlaying() const;
    /// Seconds into the source's own clip (0 when it is not playing).
    [[nodiscard]] float GetTime() const;
    /// Moves the source's own clip to `seconds` (clamped to the clip).
    void SetTime(float seconds);
    /// Loudness at the listener now for a voice at `volumeScale`: volume, mute, mixer group and
    /// distance (3D part).
    [[nodiscard]] float GetEffectiveVolume(float volumeScale = 1) const;

    /// Plays a clip once at a point from a new object ("One shot audio", fully 3D) that removes
    /// itself when the clip ends; nullptr (with a log line) for no clip.
    static AudioSource* PlayClipAtPoint(AudioClip* clip, const glm::vec3& position, float volume = 1);

    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    /// Plays `clip` each time the source is enabled.
    bool playOnAwake = false;
    /// 0 is heard the same everywhere (2D), 1 fades with distance to the listener (3D).
    float spatialBlend = 0;
    /// Full volume within this distance; fading as minDistance / distance beyond it.
    float minDistance = 1;
    /// The fade stops here: farther away the volume stays what it is at this distance.
    float maxDistance = 500;
    Ref<AudioMixerGroup> outputAudioMixerGroup;
    bool mute = false;
    /// Run-time: the name this source's plays are recorded under in the play history (the sound
    /// list item it plays); empty records the clip's name.
    std::string soundName;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    /// Set on the temporary sources of PlayClipAtPoint.
    bool removeWhenDone_ = false;
};

}  // namespace sky
