/*
 * Plays a list of voices through an SDL output device. The game side submits the full list of
 * voices, and SDL's audio thread calls back to mix it into each buffer. The playing list is shared
 * by both sides, so Submit changes it under the device lock, which SDL also holds during the
 * callback. Without an open device, submitting does nothing.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/foundation/Log.h"

namespace sky {

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open() {
    if (IsOpen()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no sound output ({}); playing silently", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    // Format changes are not allowed below, so SDL converts if needed and the callback can rely on
    // floats.
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate and channel count may differ: the mixer resamples and spreads to what the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        Log::Warning("Audio: no sound output ({}); playing silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device opens paused, so the callback sees the real rate and channel count from its first
    // run.
    rate_ = have.freq;
    channels_ = have.channels;
    playing_.reserve(64);
    incoming_.reserve(64);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (!IsOpen()) return;
    // Closing ends the callbacks, so the list can be cleared afterwards without the lock.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    playing_.clear();
}

void AudioDevice::Submit(const std::vector<MixVoice>& voices) {
    if (!IsOpen()) return;
    // Copied before locking, to keep allocation out of the time the audio thread may have to wait.
    incoming_ = voices;
    SDL_LockAudioDevice(device_);
    for (MixVoice& v : incoming_) {
        auto it =
            std::find_if(playing_.begin(), playing_.end(), [&](const MixVoice& p) { return p.id == v.id; });
        // The mixer's position wins for a known id, so resubmitting a voice does not restart it.
        // Ids absent from the new list stop.
        if (it != playing_.end()) v.position = it->position;
    }
    // The old voices stay in `incoming_` until the next Submit, so their samples are released
    // there and not on the audio thread.
    playing_.swap(incoming_);
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Mix(std::vector<MixVoice>& voices, float* out, int frames, int channels, int outputRate) {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * channels, 0.f);
    if (channels <= 0 || outputRate <= 0) return;
    const double rateRatio = static_cast<double>(AudioClip::kSampleRate) / outputRate;
    for (MixVoice& v : voices) {
        if (v.paused || !v.samples || v.samples->empty()) continue;
        const std::vector<float>& s = *v.samples;
        const double n = static_cast<double>(s.size());
        // Source samples per output frame: at 22050 Hz output and pitch 1 it is 2. Negative pitch
        // counts as 0.
        const double step = std::max(0.f, v.pitch) * rateRatio;
        const float pan = std::clamp(v.pan, -1.f, 1.f);
        // The centre keeps both sides at full gain; pan 0.5 halves the left and leaves the right.
        const float left = v.gain * std::min(1.f, 1.f - pan), right = v.gain * std::min(1.f, 1.f + pan);
        for (int f = 0; f < frames && v.position < n; ++f) {
            const auto i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - std::floor(v.position));
            // The neighbour for interpolation: past the last sample a loop blends into the first,
            // while a single play holds the last.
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
            // Keeps the overshoot, so the loop stays in time: position 101.5 of 100 becomes 1.5,
            // even when a step spans several loops.
            if (v.position >= n && v.loop) v.position = std::fmod(v.position, n);
        }
    }
    for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(frames) * channels; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioDevice::Callback(void* self, uint8_t* stream, int length) {
    auto& device = *static_cast<AudioDevice*>(self);
    // `length` is in bytes: 8192 bytes of stereo floats are 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float)) / std::max(1, device.channels_);
    Mix(device.playing_, reinterpret_cast<float*>(stream), frames, device.channels_, device.rate_);
}

}  // namespace sky
