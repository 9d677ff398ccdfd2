/*
 * Resamples each voice to the output rate by linear interpolation, sums the voices into a cleared
 * buffer and clamps the total, leaving the positions ready for the next call.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace sky {

void AudioMixer::Mix(std::vector<MixVoice>& voices, float* out, int frames, int channels, int outputRate) {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * channels, 0.f);
    if (channels <= 0 || outputRate <= 0) return;
    const double rateRatio = static_cast<double>(AudioClip::kSampleRate) / outputRate;
    for (MixVoice& v : voices) {
        if (v.paused || !v.samples || v.samples->empty()) continue;
        const std::vector<float>& s = *v.samples;
        const double n = static_cast<double>(s.size());
        const double step = std::max(0.f, v.pitch) * rateRatio;
        const float pan = std::clamp(v.pan, -1.f, 1.f);
        // Panning only turns down the far side: pan 0.5 gives 0.5 x gain on the left and the full
        // gain on the right.
        const float left = v.gain * std::min(1.f, 1.f - pan), right = v.gain * std::min(1.f, 1.f + pan);
        for (int f = 0; f < frames && v.position < n; ++f) {
            const auto i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - std::floor(v.position));
            // The neighbour of the last sample is the first one for a loop and the last itself
            // otherwise, so the read stays in range.
            const size_t j = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
            const float sample = s[i] + (s[j] - s[i]) * frac;
            float* frame = out + static_cast<ptrdiff_t>(f) * channels;
            if (channels == 1) {
                frame[0] += sample * (left + right) * 0.5f;
            } else {
                frame[0] += sample * left;
                frame[1] += sample * right;
            }
            v.position += step;
            // fmod keeps the overshoot: with n = 100, position 100.5 goes on from 0.5, so the loop
            // stays in step.
            if (v.position >= n && v.loop) v.position = std::fmod(v.position, n);
        }
    }
    for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(frames) * channels; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace sky
