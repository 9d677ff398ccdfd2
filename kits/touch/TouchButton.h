#pragma once
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

namespace sky::touch {

/// An on-screen button that stands in for a key: while a finger (or the held left mouse button)
/// is inside its UIRect, or while Press() holds it, TouchInput reads `key` as held. It only takes
/// input while UISystem::AcceptsInput allows it (shown, enabled, canvases on, groups interactable).
class TouchButton final : public Component {
public:
    /// Holds the button from the next frame on, like a finger resting on it, until Release().
    void Press();
    /// Lets go from the next frame on; a Press() and Release() between two frames still make one
    /// frame of hold.
    void Release();
    /// Held this frame.
    [[nodiscard]] bool IsHeld() const { return held_; }

    /// The key this button stands in for (files name it, "F").
    KeyCode key = KeyCode::None;
    /// Off, the button ignores fingers and Press() (and lets go if held).
    bool interactable = true;

protected:
    /// Joins the touch system's buttons.
    void OnEnable() override;
    /// Lets go and leaves the touch system.
    void OnDisable() override;

private:
    friend class TouchSystem;
    /// Works out this frame's hold, once per frame in the input phase.
    void Latch();
    /// A live finger or the held pointer lies inside the rect.
    [[nodiscard]] bool IsPointerInside() const;

    bool held_ = false;
    bool pressed_ = false;
    bool tapPending_ = false;
    bool checked_ = false;
};

}  // namespace sky::touch
