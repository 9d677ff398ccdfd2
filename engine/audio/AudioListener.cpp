/*
 * Joins the audio system's listener list on enable and leaves it on disable, unless no system is
 * running.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Register.h"

namespace sky {

void AudioListener::OnEnable() {
    AudioSystem::Get().Add(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = AudioSystem::TryGet()) audio->Remove(*this);
}

SKY_REGISTER(AudioListener, sky::Component) {}

}  // namespace sky
