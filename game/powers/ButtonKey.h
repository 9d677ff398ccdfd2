#pragma once
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

namespace sky::game {

/// A keyboard key for an on-screen button: pressing it clicks the Button on the same object, as
/// a player's click would (so a hidden button, such as an attack cooling down, ignores it).
class ButtonKey final : public Component {
public:
    /// Configured: the key (files name it, "1").
    KeyCode key = KeyCode::None;

protected:
    void Update() override;
};

}  // namespace sky::game
