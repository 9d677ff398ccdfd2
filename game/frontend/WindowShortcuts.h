#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace sky::game {

/// Keys for a window or pop-up with buttons (the phone call, the mission offer, the pause,
/// success and failure screens). While it shows (active, every canvas above it enabled) it keeps
/// the pointer free for its buttons (Input::RequestFreePointer), and Enter or Y presses its accept
/// button, Backspace or N its decline button, as a click would. When several show, the topmost
/// answers: the one on the canvas with the highest sorting order, then the one shown last. A
/// window that appears in the frame of a press (opened by it) waits for the next press.
class WindowShortcuts final : public Component {
public:
    /// Configured: pressed by Enter or Y.
    Ref<Button> acceptButton;
    /// Configured: pressed by Backspace or N; may be empty (the window has no way to decline).
    Ref<Button> declineButton;

    /// Shown to the player now: active, enabled, and no canvas above it disabled.
    [[nodiscard]] bool IsShown() const;

protected:
    /// Keeps the pointer free while shown and answers the keys.
    void Update() override;

private:
    /// No other shown window lies above this one.
    [[nodiscard]] bool IsTopmost() const;
    [[nodiscard]] int SortingOrder() const;

    int64_t shownSince_ = -1;  // frame it was first seen shown, -1 while hidden
};

}  // namespace sky::game
