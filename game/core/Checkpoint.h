#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace sky::game {

class LevelHandler;

/// One stop of a route. Live: its renderers wear their live materials and its trigger is on;
/// dormant: the dormant materials and the trigger off. Reaching it is reported to Triggered by a
/// scene binding (a TriggerEventHandler relay on its trigger).
class Checkpoint final : public Component {
public:
    /// A renderer that changes look with the checkpoint's state.
    struct Mat {
        Ref<Renderer> renderer;
        /// Worn while live.
        Ref<Material> actv;
        /// Worn while dormant.
        Ref<Material> deActv;
    };

    /// Taken from LevelHandler.ins before the first frame.
    Ref<LevelHandler> levelHandler;
    /// The renderers that change look with the state.
    std::vector<Mat> mats;

    /// Hides the checkpoint, plays "Checkpoint" and moves the chain on.
    void Triggered();
    /// Live materials, trigger on.
    void MakeLive();
    /// Dormant materials, trigger off.
    void MakeDormant();

protected:
    void Start() override;

private:
    void SetState(bool live);
};

}  // namespace sky::game
