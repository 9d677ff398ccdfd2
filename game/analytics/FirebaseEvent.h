#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"

namespace sky {
class Button;
}

namespace sky::game {

/// Put on a button: each click logs the analytics event `eventName`.
class FirebaseEvent final : public Component {
public:
    /// With the flag set, deactivation removes every run-time click handler of the button.
    bool onButtonClick = false;
    std::string eventName;
    /// The button on the same object, if any.
    Ref<Button> btnComp;

    /// The click handler: logs `eventName` when the analytics wrapper exists.
    void CheckEvent();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky::game
