#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::game {

/// Keeps a kill mission's marker (its object, carrying the HUD waypoint) on a target the hero can
/// fight on foot: every `refreshTime` seconds it moves to the living enemy (tag "Enemy") among the
/// children of `site` that is nearest the hero, taking enemies that walk on the ground before those
/// that hover (a positive AgentOffset). With none left alive the marker stays where it was.
class KillTargetMarker final : public Component {
public:
    /// Configured: the mission's site, whose children are its enemies; the marker's parent if empty.
    Ref<Transform> site;
    /// Configured: seconds between choices of target.
    float refreshTime = 0.25f;

    /// The enemy marked now, or null.
    [[nodiscard]] GameObject* GetTarget() const { return target_.Get(); }
    /// Chooses the target now.
    void Refresh();

protected:
    /// Checks the refresh time, takes the parent as the site when none is set, and marks a target.
    void Start() override;
    /// Follows the target and chooses again when the time comes or the target dies.
    void LateUpdate() override;

private:
    Ref<GameObject> target_;
    float refreshLeft_ = 0;
};

}  // namespace sky::game
