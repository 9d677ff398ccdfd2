#pragma once
#include "engine/core/Ref.h"

namespace sky::game {

class AudioPlayer;

/// Global access point to the current sound player: the most recently created one.
class GlobalAudioPlayer {
public:
    static inline Ref<AudioPlayer> audioPlayer;
};

}  // namespace sky::game
