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

/// The SDL sound output: a device whose callback mixes the voices the audio system hands over
/// once per frame. The callback keeps its own read positions, so only gains, pitches and the
/// set of voices travel from the main thread (under the device lock).
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default output; false with one log line when there is none.
    bool Open();
    void Close();
    [[nodiscard]] bool IsOpen() const { return device_ != 0; }

    /// Replaces the set of voices: known ones keep their read position, new ones start at
    /// theirs, missing ones stop.
    void Submit(const std::vector<MixVoice>& voices);

    /// Adds `frames` frames of the voices into `out` (interleaved, `channels` wide, zeroed first)
    /// at `outputRate`, advancing their positions; finished voices stay at their end.
    static void Mix(std::vector<MixVoice>& voices, float* out, int frames, int channels, int outputRate);

private:
    static void Callback(void* self, uint8_t* stream, int length);

    uint32_t device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<MixVoice> playing_;
    /// The next set being made ready; swapped with playing_ so neither reallocates once grown.
    std::vector<MixVoice> incoming_;
};

}  // namespace sky
