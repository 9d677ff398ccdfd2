#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::game {

/// On the hero: the punch and kick sounds, called by the melee animations. Each plays once at
/// the main camera, so it is heard at full volume wherever the hero is.
class HitSounds final : public Component {
public:
    Ref<AudioClip> RPunch;
    Ref<AudioClip> LPunch;
    Ref<AudioClip> RKick;

    /// Plays RPunch.
    void RightPunch();
    /// Plays LPunch.
    void LeftPunch();
    /// Plays RKick.
    void Kick();

private:
    void Play(AudioClip* clip) const;
};

}  // namespace sky::game
