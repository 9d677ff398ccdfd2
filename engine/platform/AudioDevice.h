#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace sky {

/// The SDL sound output: a device whose callback mixes the voices the audio system hands over
/// once per frame. The callback keeps its own read positions, so only gains, pitches and the
/// set of voices travel from the main thread (under the device lock).
class AudioDevice final : public AudioOutput {
public:
    /// Opens the default output; nullptr with one log line when there is none.
    [[nodiscard]] static std::unique_ptr<AudioDevice> Open();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void Submit(const std::vector<MixVoice>& voices) override;

private:
    AudioDevice() = default;
    bool Start();
    void Close();
    static void Callback(void* self, uint8_t* stream, int length);

    uint32_t device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<MixVoice> playing_;
    /// The next set being made ready; swapped with playing_ so neither reallocates once grown.
    std::vector<MixVoice> incoming_;
};

}  // namespace sky
