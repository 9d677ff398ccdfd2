#pragma once
#include <string_view>

#include "engine/input/KeyCode.h"

namespace sky::touch {

/// Keys and axes as the player gives them, on the keyboard or on the on-screen controls: a key
/// reads as held when either holds it, and its edges come from the two together, so a button
/// pressed while the key is already held is not a second "down". Edges last one frame, as with
/// Input. Without a running runtime everything reads as released.
class TouchInput {
public:
    /// Held this frame, on the keyboard or by a TouchButton bound to it.
    [[nodiscard]] static bool GetKey(KeyCode key);
    /// Went down this frame.
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    /// Went up this frame.
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    /// Input's axis plus the on-screen joysticks ("Horizontal", "Vertical"), within -1..1 for those.
    [[nodiscard]] static float GetAxis(std::string_view name);
};

}  // namespace sky::touch
