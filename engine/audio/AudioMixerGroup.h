#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace sky {

/// A named bus ("Music", "SFX") whose volume scales every source sent to it
/// (data asset {"type": "AudioMixerGroup", "volume": 0..1, "mute": false}).
class AudioMixerGroup final : public Asset {
public:
    /// Volume factor of the group: 0 when muted.
    [[nodiscard]] float GetGain() const { return mute ? 0.f : volume; }
    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;

    float volume = 1;
    bool mute = false;
};

}  // namespace sky
