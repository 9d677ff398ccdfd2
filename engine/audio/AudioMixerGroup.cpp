#include "engine/audio/AudioMixerGroup.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky {

bool AudioMixerGroup::OnLoaded(std::string& error) {
    if (volume >= 0 && volume <= 1) return true;
    error = fmt::format("at /volume: {}; 0 to 1", volume);
    return false;
}

SKY_REGISTER(AudioMixerGroup, sky::Asset) {
    type.Field("volume", &AudioMixerGroup::volume).Field("mute", &AudioMixerGroup::mute);
}

}  // namespace sky
