/*
 * Plays the hero's punch and kick clips as one-shots placed at a point in the world. The three
 * operations hand their own clip to Play, which picks the point afresh on each call, so a clip
 * starts where the camera is at that moment.
 */
#include "game/powers/HitSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace sky::game {

void HitSounds::Play(AudioClip* clip) const {
    // A sound slot left empty arrives here as null and makes the strike silent.
    if (!clip) return;
    // Without a main camera (a scene being set up) the hero's own place will do.
    const Camera* main = Camera::GetMain();
    AudioSource::PlayClipAtPoint(clip,
                                 main ? main->GetTransform().GetPosition() : GetTransform().GetPosition());
}

void HitSounds::RightPunch() {
    Play(RPunch.Get());
}

void HitSounds::LeftPunch() {
    Play(LPunch.Get());
}

void HitSounds::Kick() {
    Play(RKick.Get());
}

SKY_REGISTER(HitSounds, sky::Component) {
    type.Field("RPunch", &HitSounds::RPunch)
        .Field("LPunch", &HitSounds::LPunch)
        .Field("RKick", &HitSounds::RKick)
        .Op("RightPunch", &HitSounds::RightPunch)
        .Op("LeftPunch", &HitSounds::LeftPunch)
        .Op("Kick", &HitSounds::Kick);
}

}  // namespace sky::game
