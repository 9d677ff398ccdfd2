/*
 * Handles one checkpoint of a level: its live or dormant look, and what happens when it is
 * reached. MakeLive and MakeDormant switch materials and collider together through SetState.
 * Triggered retires the object, plays the sound and tells the LevelHandler to move on.
 */
#include "game/core/Checkpoint.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/core/LevelHandler.h"

namespace sky::game {

void Checkpoint::Start() {
    levelHandler = LevelHandler::ins;
}

void Checkpoint::Triggered() {
    // Switched off before the handler runs, so that anything the handler does to this object is
    // not undone afterwards.
    GetGameObject().SetActive(false);
    if (GlobalAudioPlayer::audioPlayer)
        GlobalAudioPlayer::audioPlayer->playSFX("Checkpoint");
    else
        Log::Warning("Checkpoint \"{}\": no sound player in the scene", GetGameObject().GetPath());
    // A checkpoint reached before its first frame has not taken its handler yet.
    if (!levelHandler) levelHandler = LevelHandler::ins;
    // Without a handler the checkpoint still disappears and sounds, but the level does not
    // advance.
    if (levelHandler) levelHandler->ProcessNextCheckPoint();
}

void Checkpoint::MakeLive() {
    SetState(true);
}
void Checkpoint::MakeDormant() {
    SetState(false);
}

// Leaves the object's active flag alone, so MakeLive does not bring back a checkpoint that
// Triggered has deactivated.
void Checkpoint::SetState(bool live) {
    for (const Mat& m : mats) {
        Material* material = live ? m.actv.Get() : m.deActv.Get();
        // An entry lacking its renderer or the wanted material is skipped and keeps its present
        // look.
        if (m.renderer && material) m.renderer->SetSharedMaterial(material);
    }
    if (Collider* trigger = GetComponent<Collider>()) trigger->SetEnabled(live);
}

SKY_RECORD(Checkpoint::Mat) {
    type.Field("renderer", &Checkpoint::Mat::renderer)
        .Field("actv", &Checkpoint::Mat::actv)
        .Field("deActv", &Checkpoint::Mat::deActv);
}

SKY_REGISTER(Checkpoint, sky::Component) {
    type.Field("levelHandler", &Checkpoint::levelHandler)
        .Field("mats", &Checkpoint::mats)
        .Op("Triggered", &Checkpoint::Triggered)
        .Op("MakeLive", &Checkpoint::MakeLive)
        .Op("MakeDormant", &Checkpoint::MakeDormant);
}

}  // namespace sky::game
