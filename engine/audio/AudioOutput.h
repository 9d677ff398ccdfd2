#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace sky {

/// One voice as the sound card plays it: samples at AudioClip::kSampleRate, gain, stereo pan
/// (-1 left .. 1 right), pitch and the read position in samples.
struct MixVoice {
    uint64_t id = 0;
    std::shared_ptr<const std::vector<float>> samples;
    float gain = 1;
    float pan = 0;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    double position = 0;
};

/// Where the audio system sends its voices once per frame: the platform's sound device in window
/// mode, nothing headless.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Replaces the set of voices: known ones keep their read position, new ones start at
    /// theirs, missing ones stop.
    virtual void Submit(const std::vector<MixVoice>& voices) = 0;
};

}  // namespace sky
