/*
 * Opens SDL's default sound output and mixes the submitted voices inside SDL's audio callback.
 * Submit swaps in a new voice set from the caller's thread while the callback uses the current one
 * on SDL's audio thread, so the swap happens under the device lock. Start fills in the format the
 * callback depends on before sound begins, and Close ends the callback before it clears the
 * voices.
 */
#include "engine/platform/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/foundation/Log.h"

namespace sky {

AudioDevice::~AudioDevice() {
    Close();
}

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    if (!device->Start()) return nullptr;
    return device;
}

bool AudioDevice::Start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no sound output ({}); playing silently", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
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
        // Undone here because Close does nothing while device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    playing_.reserve(64);
    incoming_.reserve(64);
    // SDL opens a device paused, so the callback first runs after rate_ and channels_ are set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    playing_.clear();
}

void AudioDevice::Submit(const std::vector<MixVoice>& voices) {
    if (device_ == 0) return;
    // Copied before locking, so an allocation here cannot hold up the audio thread.
    incoming_ = voices;
    SDL_LockAudioDevice(device_);
    for (MixVoice& v : incoming_) {
        auto it =
            std::find_if(playing_.begin(), playing_.end(), [&](const MixVoice& p) { return p.id == v.id; });
        // A voice already playing keeps the callback's position; a new id starts at the submitted
        // one.
        if (it != playing_.end()) v.position = it->position;
    }
    playing_.swap(incoming_);
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Callback(void* self, uint8_t* stream, int length) {
    auto& device = *static_cast<AudioDevice*>(self);
    // At two channels, 8192 bytes / 4 bytes per float / 2 = 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float)) / std::max(1, device.channels_);
    AudioMixer::Mix(device.playing_, reinterpret_cast<float*>(stream), frames, device.channels_, device.rate_);
}

}  // namespace sky
