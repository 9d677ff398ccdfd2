/*
 * Turns a short description of tone, noise and envelope into mono samples. Validate refuses
 * descriptions outside the allowed ranges, and the first request for samples runs the synthesis
 * and keeps its result. Noise is seeded from the clip's name, so equal descriptions under the same
 * name give the same sound.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Register.h"

namespace sky {
namespace {

bool KnownWave(const std::string& w) {
    return w == "sine" || w == "square" || w == "triangle" || w == "saw";
}

// Takes the phase in whole cycles, not radians. Triangle runs from -1 at 0 through 0 at a quarter
// to 1 at a half and back; saw climbs from -1 towards 1. Any unlisted name gives a sine.
float Wave(const std::string& kind, double phase) {
    const double frac = phase - std::floor(phase);
    if (kind == "square") return frac < 0.5 ? 1.f : -1.f;
    if (kind == "saw") return static_cast<float>(2 * frac - 1);
    if (kind == "triangle") return static_cast<float>(1 - 4 * std::abs(frac - 0.5));
    return static_cast<float>(std::sin(2 * std::numbers::pi * phase));
}

/// Same noise for the same clip name on every run.
uint32_t Seed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h | 1u;
}

}  // namespace

int AudioClip::GetSampleCount() const {
    // Rounds up, so even a tiny positive length gives one sample. The cap bounds the count at 60 *
    // 44100 = 2646000.
    return length > 0 ? static_cast<int>(std::ceil(std::min(length, kMaxLength) * kSampleRate)) : 0;
}

// The first call fills the cache without a lock, even though the method is const. Sharing the
// vector lets a holder keep the samples after the clip is gone.
const std::shared_ptr<const std::vector<float>>& AudioClip::GetSamples() const {
    if (!samples_) samples_ = std::make_shared<const std::vector<float>>(Synthesize());
    return samples_;
}

// Stops at the first fault. Range checks are written as a negated "inside", so a NaN fails them
// too.
void AudioClip::Validate(LoadContext& ctx) {
    auto fail = [&ctx](std::string_view place, std::string reason) { ctx.FailAt(place, reason); };
    if (!(length > 0)) return fail("length", fmt::format("missing or not above 0 seconds (got {})", length));
    if (length > kMaxLength) return fail("length", fmt::format("{} s; a clip lasts at most {} s", length, kMaxLength));
    if (!(tone.frequency >= 0 && tone.frequency <= 20000))
        return fail("tone/frequency", fmt::format("{} Hz; 0 to 20000", tone.frequency));
    if (!(tone.to >= 0 && tone.to <= 20000)) return fail("tone/to", fmt::format("{} Hz; 0 to 20000", tone.to));
    if (tone.to > 0 && tone.frequency == 0)
        return fail("tone/frequency", "missing (a slide needs its starting pitch)");
    if (!KnownWave(tone.wave))
        return fail("tone/wave", fmt::format("unknown wave \"{}\" (sine, square, triangle, saw)", tone.wave));
    if (!(noise >= 0 && noise <= 1)) return fail("noise", fmt::format("{}; 0 to 1", noise));
    if (tone.frequency == 0 && noise == 0) return fail("tone", "missing \"frequency\" (a clip needs a tone or noise)");
    const std::pair<const char*, float> times[] = {
        {"envelope/attack", envelope.attack}, {"envelope/decay", envelope.decay}, {"envelope/release", envelope.release}};
    for (const auto& [key, value] : times)
        if (!(value >= 0)) return fail(key, fmt::format("{} s; 0 or more", value));
    if (!(envelope.sustain >= 0 && envelope.sustain <= 1))
        return fail("envelope/sustain", fmt::format("{}; 0 to 1", envelope.sustain));
    const float total = envelope.attack + envelope.decay + envelope.release;
    // The stages may not overlap. With the default attack and release, 0.005 + 0.01 s, a clip of
    // 0.01 s is refused.
    if (total > length)
        return fail("envelope",
                    fmt::format("attack + decay + release = {} s, longer than the clip ({} s)", total, length));
    if (!(volume >= 0 && volume <= 1)) return fail("volume", fmt::format("{}; 0 to 1", volume));
}

std::vector<float> AudioClip::Synthesize() const {
    const int n = GetSampleCount();
    std::vector<float> out(static_cast<size_t>(n));
    const double rate = kSampleRate;
    // Taken from the rounded sample count, so the fade-out lines up with the last sample made.
    const double len = n / rate;
    uint32_t rng = Seed(GetClipName());
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double progress = len > 0 ? t / len : 0;
        const double freq =
            tone.to > 0 ? tone.frequency + (tone.to - tone.frequency) * progress : tone.frequency;
        float s = 0;
        if (tone.frequency > 0) s = Wave(tone.wave, phase) * (1 - noise);
        // Phase is summed step by step, so a sliding pitch causes no jumps in the wave. At 441 Hz
        // each sample adds 0.01, a cycle per 100 samples.
        phase += freq / rate;
        rng = rng * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and are scaled to -1 up to, but not including, 1.
        s += noise * (static_cast<float>(rng >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f);

        double env = envelope.sustain;
        // With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75. A
        // decay of 0 never enters its branch, so nothing is divided by zero.
        if (t < envelope.attack)
            env = envelope.attack > 0 ? t / envelope.attack : 1;
        else if (t < envelope.attack + envelope.decay)
            env = 1 - (1 - envelope.sustain) * (t - envelope.attack) / envelope.decay;
        const double left = len - t;
        // Multiplies the level reached so far, so the fade starts from there without a step.
        if (envelope.release > 0 && left < envelope.release) env *= std::max(0.0, left / envelope.release);
        out[static_cast<size_t>(i)] = std::clamp(static_cast<float>(s * env * volume), -1.f, 1.f);
    }
    return out;
}

SKY_RECORD(ToneSettings) {
    type.Field("frequency", &ToneSettings::frequency)
        .Field("to", &ToneSettings::to)
        .Field("wave", &ToneSettings::wave);
}

SKY_RECORD(EnvelopeSettings) {
    type.Field("attack", &EnvelopeSettings::attack)
        .Field("decay", &EnvelopeSettings::decay)
        .Field("sustain", &EnvelopeSettings::sustain)
        .Field("release", &EnvelopeSettings::release);
}

// "samples" is computed from the length, so reading it does not start the synthesis.
SKY_REGISTER(AudioClip, sky::Asset) {
    type.Field("length", &AudioClip::length)
        .Field("tone", &AudioClip::tone)
        .Field("noise", &AudioClip::noise)
        .Field("envelope", &AudioClip::envelope)
        .Field("volume", &AudioClip::volume)
        .ReadOnly("samples", &AudioClip::GetSampleCount);
}

}  // namespace sky
