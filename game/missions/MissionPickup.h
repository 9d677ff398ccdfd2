#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky::game {

/// An item of a collect mission: a trigger on the same object that the collector walks into.
/// Collecting counts one unit of the running mission's goal (MissionManager::EnemyKilled) and
/// removes the pickup. Mission content is created from templates, whose bindings cannot reach
/// the scene's manager, so the pickup reports through MissionManager::Ins.
class MissionPickup final : public Component {
public:
    /// Tag the collector's object must carry.
    std::string collectorTag = "Player";
    /// Invoked once, when collected.
    Event<> onCollect;

    /// Counts the pickup and removes it; ignored once collected.
    void Collect();
    [[nodiscard]] bool IsCollected() const { return collected_; }

    void OnTriggerEnter(Collider& other) override;

private:
    bool collected_ = false;
};

}  // namespace sky::game
