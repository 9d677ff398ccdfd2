#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky::game {

/// Relays trigger contacts with objects of one tag to bindable events.
class TriggerEventHandler final : public Component {
public:
    std::string tagToCompare = "Player";
    Event<> Enter;
    Event<> Exit;
    Event<> Stay;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace sky::game
