/*
 * Registers the mixer group's fields and rejects a volume outside 0 to 1; the negated test also
 * catches NaN.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky {

void AudioMixerGroup::Validate(LoadContext& ctx) {
    if (!(volume >= 0 && volume <= 1)) ctx.FailAt("volume", fmt::format("{}; 0 to 1", volume));
}

SKY_REGISTER(AudioMixerGroup, sky::Asset) {
    type.Field("volume", &AudioMixerGroup::volume).Field("mute", &AudioMixerGroup::mute);
}

}  // namespace sky
