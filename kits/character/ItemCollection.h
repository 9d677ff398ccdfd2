#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "kits/character/ItemReference.h"

namespace sky::character {

/// A pickup: a trigger collider on the same object holds a list of items; the first object
/// with the collector tag and an ItemManager (on the touching collider's object or a parent)
/// that walks in gets them all, and the pickup removes itself.
class ItemCollection final : public Component {
public:
    /// Configured (or filled by a loot drop): what the pickup holds.
    std::vector<ItemReference> items;
    /// Configured: tag the collector's object must carry; empty: any inventory.
    std::string collectorTag = "Player";
    /// Invoked once when collected, with the collector's object.
    Event<GameObject*> onCollect;

    /// Hands the items to `collector`'s inventory and removes the pickup; false when the pickup
    /// is already taken or the object is no valid collector.
    bool Collect(GameObject* collector);
    [[nodiscard]] bool IsCollected() const { return collected_; }

    void OnTriggerEnter(Collider& other) override;

private:
    bool collected_ = false;
};

}  // namespace sky::character
