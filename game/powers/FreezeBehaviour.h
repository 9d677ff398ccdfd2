#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::game {

/// On a freeze effect (a trigger box with a web model inside): the first pedestrian ("Human")
/// or enemy ("Enemy") it touches is held motionless for 5 seconds of real time and then dies.
/// Its routines belong to the effect: the effect must stay in the scene that long.
class FreezeBehaviour final : public Component {
public:
    /// The effect's visual, hidden when the freeze ends: configured, or found at creation as the
    /// first child carrying an animation component.
    Ref<GameObject> webModel;

    /// Disarms the effect (its box collider off: one target per effect) and holds the target
    /// still: animation and navigation agent off, every body axis frozen.
    void Freezing(GameObject* target);
    /// A frozen pedestrian's end: after `t` real seconds the web goes and the pedestrian dies.
    Routine UnFreezeHuman(float t, Ref<GameObject> target);
    /// A frozen enemy's end: after `t` real seconds the web goes, its agent and animation come
    /// back and it is killed.
    Routine UnFreezeEnemy(float t, Ref<GameObject> target);

    /// A "Human" or "Enemy" collider is caught (while the effect's box is on); others are ignored.
    void OnTriggerEnter(Collider& other) override;

protected:
    void Awake() override;
};

}  // namespace sky::game
