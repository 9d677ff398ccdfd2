/*
 * Keeps the list of current voices and advances it by unscaled frame time, whether or not an
 * output is attached. Sources start, pause, seek and stop voices here, and each voice is found by
 * the source it belongs to. Once per frame AfterUpdate moves the voice clocks, wraps or drops
 * voices that reached their end, destroys spent temporary objects and then hands a fresh snapshot
 * to the output.
 */
#include "engine/audio/AudioSystem.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<AudioSystem>(ModuleOrder::kAudio);
}  // namespace

AudioSystem::AudioSystem() {
    voices_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

float AudioSystem::GetAttenuation(const AudioSource& source) const {
    const float blend = std::clamp(source.spatialBlend, 0.f, 1.f);
    const AudioListener* listener = GetListener();
    if (blend == 0 || !listener) return 1;
    const float distance =
        glm::distance(source.GetTransform().GetPosition(), listener->GetTransform().GetPosition());
    // The lower limit keeps the fade from dividing zero by zero. With minDistance 2 and
    // maxDistance 10, distance 8 fades to 0.25 and distance 50 stays at 0.2; a blend of 0.5 turns
    // that 0.25 into 0.625.
    const float near = std::max(source.minDistance, 1e-3f);
    const float far = std::max(source.maxDistance, near);
    const float fade = distance <= near ? 1.f : near / std::min(distance, far);
    return 1 + (fade - 1) * blend;
}

void AudioSystem::StartVoice(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale) {
    if (!oneShot)
        std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source.Get() == &source; });
    voices_.push_back(
        {nextId_++, source, clip, clip.GetLength(), volumeScale, 0, oneShot, false, Time::FrameCount()});
    ++playCount_;
    // Position and loudness are copied as they are now, so the record does not change when the
    // source moves later.
    history_.push_back({clip.GetClipName(), source.soundName.empty() ? clip.GetClipName() : source.soundName,
                        source.GetGameObject().GetPath(),
                        source.GetTransform().GetPosition(), source.GetEffectiveVolume(volumeScale),
                        Time::GameTime(), Time::FrameCount(), oneShot});
    if (history_.size() > kHistoryLimit) history_.pop_front();
}

void AudioSystem::StopVoices(const AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source.Get() == &source; });
}

void AudioSystem::PauseVoices(const AudioSource& source, bool paused) {
    for (Voice& v : voices_)
        if (v.source.Get() == &source) v.paused = paused;
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return !v.paused && v.source.Get() == &source; });
}

float AudioSystem::GetTime(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (!v.oneShot && v.source.Get() == &source) return static_cast<float>(v.time);
    return 0;
}

void AudioSystem::SetTime(const AudioSource& source, float seconds) {
    // A voice set to its full length ends or wraps in the next AfterUpdate that finds it unpaused.
    for (Voice& v : voices_)
        if (!v.oneShot && v.source.Get() == &source) v.time = std::clamp<double>(seconds, 0, v.length);
}

void AudioSystem::AfterUpdate(float) {
    // Sounds follow the clock, not the time scale.
    const double dt = Time::UnscaledDeltaTime();
    const int64_t frame = Time::FrameCount();
    finished_.clear();
    std::erase_if(voices_, [&](Voice& v) {
        AudioSource* source = v.source.Get();
        // Tested before the pause, so a paused voice that has lost its source or clip does not
        // stay in the list.
        if (!source || !v.clip) return true;
        if (v.paused) return false;
        // A voice started during this frame has not sounded for a whole frame yet.
        if (v.startFrame < frame) v.time += dt * std::max(0.f, source->pitch);
        if (v.time < v.length) return false;
        // The remainder is kept: length 2 and time 2.3 wrap to 0.3. An empty clip has to end even
        // when looping, since fmod by 0 gives NaN.
        if (!v.oneShot && source->loop && v.length > 0) {
            v.time = std::fmod(v.time, static_cast<double>(v.length));
            return false;
        }
        // Only collected here: destroying the object can lead through OnDisable to StopVoices,
        // which must not erase from voices_ while this pass is still walking it.
        if (source->removeWhenDone_) finished_.push_back(source);
        return true;
    });
    // Two voices of one source can end together and list it twice, so the reference is tested
    // again each time.
    for (const Ref<AudioSource>& s : finished_)
        if (s && !IsPlaying(*s)) Destroy(&s->GetGameObject());
    // Comes last so that voices which ended in this frame are already gone from the snapshot.
    if (output_) SubmitToOutput();
}

void AudioSystem::SubmitToOutput() {
    const AudioListener* listener = GetListener();
    mix_.clear();
    for (const Voice& v : voices_) {
        const AudioSource* s = v.source.Get();
        const AudioClip* clip = v.clip.Get();
        if (!s || !clip) continue;
        float pan = 0;
        if (listener) {
            const glm::vec3 toSource =
                s->GetTransform().GetPosition() - listener->GetTransform().GetPosition();
            const float len = glm::length(toSource);
            // A source at the listener's own position has no direction, so pan stays 0 and the
            // division by len is avoided.
            if (len > 1e-4f)
                pan = std::clamp(s->spatialBlend, 0.f, 1.f) *
                      glm::dot(toSource / len, listener->GetTransform().GetRight());
        }
        // Gain, pitch and looping are read from the source each frame, which makes changes audible
        // in running voices. The voice's time is converted from seconds to samples.
        mix_.push_back({v.id, clip->GetSamples(), s->GetEffectiveVolume(v.volumeScale), pan, s->pitch,
                        !v.oneShot && s->loop, v.paused, v.time * AudioClip::kSampleRate});
    }
    output_->Submit(mix_);
}

void AudioSystem::Add(AudioListener& listener) {
    // A repeated Add keeps the earlier place. Order matters because the front entry is the one
    // heard from, and removing it hands over to the next.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void AudioSystem::Remove(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

}  // namespace sky
