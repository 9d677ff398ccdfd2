#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace sky {

/// The tone of a synthesized clip: a wave ("sine", "square", "triangle", "saw") whose pitch
/// slides from `frequency` to `to` over the clip (no slide when `to` is 0).
struct ToneSettings {
    float frequency = 0;
    float to = 0;
    std::string wave = "sine";
};

/// Loudness over time: rise over `attack`, fall to `sustain` (0..1) over `decay`, fade out over
/// the last `release` seconds.
struct EnvelopeSettings {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.01f;
};

/// A sound made from a short description rather than a recording (data asset
/// {"type": "AudioClip", "length": s, "tone": {...}, "noise": 0..1, "envelope": {...}, "volume": 0..1}).
/// The samples (mono float, 44.1 kHz) are synthesized on first use and kept; fields changed after
/// that do not change the sound.
class AudioClip final : public Asset {
public:
    static constexpr int kSampleRate = 44100;
    /// Longest clip a description may ask for, in seconds.
    static constexpr float kMaxLength = 60;

    AudioClip() = default;
    /// A clip made in code, named `label` (data assets are named after their file).
    explicit AudioClip(std::string label) : label_(std::move(label)) {}

    /// The asset's name, or the label of a clip made in code.
    [[nodiscard]] const std::string& GetClipName() const { return GetName().empty() ? label_ : GetName(); }
    [[nodiscard]] float GetLength() const { return length; }
    [[nodiscard]] int GetSampleCount() const;
    /// The synthesized samples, made on the first call.
    [[nodiscard]] const std::shared_ptr<const std::vector<float>>& GetSamples() const;
    /// Checks that the description read from the file can be synthesized.
    void Validate(LoadContext& ctx) override;

    /// Seconds; required.
    float length = 0;
    ToneSettings tone;
    /// Share of white noise mixed into the tone, 0..1; a clip needs a tone, noise or both.
    float noise = 0;
    EnvelopeSettings envelope;
    float volume = 1;

private:
    [[nodiscard]] std::vector<float> Synthesize() const;

    std::string label_;
    mutable std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace sky
