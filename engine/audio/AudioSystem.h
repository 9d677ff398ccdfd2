#pragma once
#include <glm/vec3.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/ModuleCatalog.h"
#include "engine/core/Ref.h"

namespace sky {

class AudioClip;
class AudioListener;
class AudioSource;

/// One sound that started, as tests and scenarios read it back.
struct PlayRecord {
    std::string clip;
    /// The name the game played it by: the source's soundName (a sound list item), else the clip's.
    std::string sound;
    /// Object path of the source, "A/B/C".
    std::string source;
    glm::vec3 position{0};
    /// Loudness at the listener when it started (see AudioSource::GetEffectiveVolume).
    float volume = 0;
    /// Scaled game time and frame when it started.
    double time = 0;
    int64_t frame = 0;
    bool oneShot = false;
};

/// Every voice playing in the world. Voices advance with real frame time once per frame (after
/// Update) and end when their clip has played out; looping ones wrap. Headless nothing is heard but
/// the bookkeeping is the same; an output (the sound device) hears the voices as well.
class AudioSystem final : public RuntimeModule {
public:
    /// Most recent plays kept in History.
    static constexpr size_t kHistoryLimit = 1024;

    AudioSystem();
    ~AudioSystem() override;

    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static AudioSystem& Get() { return *ModuleSlot<AudioSystem>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static AudioSystem* TryGet() { return ModuleSlot<AudioSystem>::instance; }

    /// Advances the voices by the frame's real time, ends finished ones, feeds the output.
    void AfterUpdate(float dt) override;

    /// Sends the voices to `output` (the sound device) from now on; nullptr goes back to silence.
    void SetOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }
    [[nodiscard]] bool HasOutput() const { return output_ != nullptr; }

    /// Sounds started, oldest first (the last kHistoryLimit of them).
    [[nodiscard]] const std::deque<PlayRecord>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }
    /// Sounds started since the system was made, however many History still holds.
    [[nodiscard]] int64_t GetPlayCount() const { return playCount_; }
    /// Voices sounding or paused now.
    [[nodiscard]] int GetVoiceCount() const { return static_cast<int>(voices_.size()); }
    /// The listener 3D sources are heard from: the first enabled one, or nullptr.
    [[nodiscard]] AudioListener* GetListener() const {
        return listeners_.empty() ? nullptr : listeners_.front();
    }
    /// Distance factor of a source at the listener: 1 for 2D sources and when there is no listener.
    [[nodiscard]] float GetAttenuation(const AudioSource& source) const;

    // Called by AudioSource and AudioListener.
    void StartVoice(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale);
    void StopVoices(const AudioSource& source);
    void PauseVoices(const AudioSource& source, bool paused);
    [[nodiscard]] bool IsPlaying(const AudioSource& source) const;
    [[nodiscard]] float GetTime(const AudioSource& source) const;
    void SetTime(const AudioSource& source, float seconds);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    struct Voice {
        uint64_t id;
        Ref<AudioSource> source;
        Ref<AudioClip> clip;
        float length;
        float volumeScale;
        double time;
        bool oneShot;
        bool paused;
        int64_t startFrame;
    };
    /// Sends the voices' current gains to the sound card.
    void SubmitToOutput();

    std::vector<Voice> voices_;
    std::vector<Ref<AudioSource>> finished_;
    std::vector<MixVoice> mix_;
    std::deque<PlayRecord> history_;
    std::vector<AudioListener*> listeners_;
    std::unique_ptr<AudioOutput> output_;
    uint64_t nextId_ = 1;
    int64_t playCount_ = 0;
};

}  // namespace sky
