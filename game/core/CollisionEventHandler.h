#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky::game {

/// Relays collision contacts with bodies of one tag to bindable events.
class CollisionEventHandler final : public Component {
public:
    std::string tagToCompare = "Player";
    Event<> Enter;
    Event<> Exit;
    Event<> Stay;

    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

private:
    /// The other body's object carries the tag.
    bool Matches(const Collision& c) const;
};

}  // namespace sky::game
