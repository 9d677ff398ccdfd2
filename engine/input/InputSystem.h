#pragma once
#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace sky {

/// Keyboard, mouse and touch state of the frame. Injected events (from the window, scenarios and
/// tests) queue up and are latched once per frame in ProcessInput, so every component sees the
/// same edges for the whole frame. A key makes at most one transition per frame: pressed and
/// released between two frames, it reports down (and held) in the first frame and up in the
/// next. Game code reads it through the Input facade.
class InputSystem final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static InputSystem& Get() { return *ModuleSlot<InputSystem>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static InputSystem* TryGet() { return ModuleSlot<InputSystem>::instance; }

    /// Latches the events queued since the last frame.
    void ProcessInput() override;

    [[nodiscard]] bool GetKey(KeyCode key) const { return Valid(key) && held_[Index(key)]; }
    [[nodiscard]] bool GetKeyDown(KeyCode key) const { return Valid(key) && down_[Index(key)]; }
    [[nodiscard]] bool GetKeyUp(KeyCode key) const { return Valid(key) && up_[Index(key)]; }
    /// Some key or button held / went down this frame.
    [[nodiscard]] bool AnyKey() const;
    [[nodiscard]] bool AnyKeyDown() const;
    [[nodiscard]] glm::vec2 GetMousePosition() const { return mousePosition_; }
    [[nodiscard]] glm::vec2 GetMouseDelta() const { return mouseDelta_; }
    [[nodiscard]] glm::vec2 GetScrollDelta() const { return scroll_; }
    [[nodiscard]] const std::vector<Touch>& GetTouches() const { return touches_; }
    /// Smoothed axis ("Horizontal", "Vertical" from WASD and arrows; "Mouse X", "Mouse Y",
    /// "Mouse ScrollWheel" from the mouse); 0 with one log line per unknown name.
    [[nodiscard]] float GetAxis(std::string_view name) const;
    /// The same without smoothing: -1, 0 or 1 for the key axes.
    [[nodiscard]] float GetAxisRaw(std::string_view name) const;

    void InjectKey(KeyCode key, bool down);
    /// The pointer moved to a screen position; the frame's delta follows the moves.
    void InjectMouseMove(glm::vec2 position);
    /// Relative motion without a position change (a captured pointer).
    void InjectMouseDelta(glm::vec2 delta);
    void InjectScroll(glm::vec2 delta);
    /// A finger event: Began, Moved or Ended (Stationary is worked out per frame).
    void InjectTouch(int fingerId, glm::vec2 position, TouchPhase phase);
    /// Releases every key and finger at once, with up edges next frame (focus lost).
    void ReleaseAll();
    /// A window of the game wants the pointer free this frame (see Input::RequestFreePointer);
    /// the next input phase forgets it.
    void RequestFreePointer() { freePointerRequested_ = true; }
    [[nodiscard]] bool IsFreePointerRequested() const { return freePointerRequested_; }

    /// Key axes move towards their target by this much per second, and snap to 0 on reversal.
    static constexpr float kAxisSensitivity = 3;
    /// Mouse axes per pixel of movement.
    static constexpr float kMouseAxisScale = 0.1f;

private:
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    struct TouchEvent {
        int fingerId;
        glm::vec2 position;
        TouchPhase phase;
    };
    static bool Valid(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    void LatchKeys();
    void LatchTouches();
    [[nodiscard]] float KeyAxis(KeyCode negative, KeyCode negative2, KeyCode positive,
                                KeyCode positive2) const;
    void SmoothAxes(float dt);

    std::array<bool, kKeyCodeCount> held_{};
    std::array<bool, kKeyCodeCount> down_{};
    std::array<bool, kKeyCodeCount> up_{};
    std::vector<KeyEvent> pendingKeys_;
    std::vector<KeyEvent> laterKeys_;
    glm::vec2 mousePosition_{0};
    glm::vec2 mouseDelta_{0};
    glm::vec2 scroll_{0};
    glm::vec2 pendingPosition_{0};
    glm::vec2 pendingDelta_{0};
    glm::vec2 pendingScroll_{0};
    std::vector<Touch> touches_;
    std::vector<TouchEvent> pendingTouches_;
    std::vector<TouchEvent> laterTouches_;
    bool freePointerRequested_ = false;
    float horizontal_ = 0;
    float vertical_ = 0;
    mutable std::vector<std::string> reportedAxes_;
};

}  // namespace sky
