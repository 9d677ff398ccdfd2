#pragma once
#include <glm/vec2.hpp>

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class UIRect;
struct Rect;
}  // namespace sky

namespace sky::touch {

/// An on-screen stick in its UIRect: a finger that comes down inside it (or the left mouse
/// button pressed inside it) drags it until lifted, even outside the rect. The value is the
/// offset from the rect's centre over half its smaller side, at most 1 long; TouchInput adds it
/// to the "Horizontal" and "Vertical" axes.
class TouchJoystick final : public Component {
public:
    /// The stick this frame: x right, y up, length 0..1.
    [[nodiscard]] glm::vec2 GetValue() const { return value_; }
    /// "Horizontal" (x) or "Vertical" (y) of the value; 0 for other names.
    [[nodiscard]] float GetAxis(std::string_view name) const;
    /// True while a finger or the pointer drags the stick.
    [[nodiscard]] bool IsDragged() const { return finger_ >= 0 || mouse_; }

    /// Values shorter than this read as 0.
    float deadZone = 0.1f;
    /// Optional knob, a child anchored at the centre, moved with the value.
    Ref<UIRect> handle;
    /// Off, the stick ignores fingers and centres.
    bool interactable = true;

protected:
    /// Joins the touch system's joysticks.
    void OnEnable() override;
    /// Lets go, centres and leaves the touch system.
    void OnDisable() override;

private:
    friend class TouchSystem;
    /// Follows the dragging finger or pointer, once per frame in the input phase.
    void Latch();
    /// Lets go of the finger or pointer and centres the stick.
    void LetGo();
    [[nodiscard]] glm::vec2 ValueAt(glm::vec2 point, const Rect& area) const;
    void MoveHandle(const Rect& area);

    glm::vec2 value_{0};
    int finger_ = -1;
    bool mouse_ = false;
    bool checked_ = false;
};

}  // namespace sky::touch
