#pragma once
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace sky {

/// Mixes voices into interleaved samples.
class AudioMixer {
public:
    /// Adds `frames` frames of the voices into `out` (interleaved, `channels` wide, zeroed first)
    /// at `outputRate`, advancing their positions; finished voices stay at their end.
    static void Mix(std::vector<MixVoice>& voices, float* out, int frames, int channels, int outputRate);
};

}  // namespace sky
