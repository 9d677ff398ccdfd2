#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace sky::touch {

class TouchButton;
class TouchJoystick;

/// State of the on-screen controls for the frame. It latches right after the input system (it
/// makes sure to be added after it), so every component sees the same touch edges all frame.
class TouchSystem final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static TouchSystem& Get() { return *ModuleSlot<TouchSystem>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static TouchSystem* TryGet() { return ModuleSlot<TouchSystem>::instance; }

    /// Reads this frame's fingers and pointer into the live buttons and joysticks.
    void ProcessInput() override;

    /// Some live button bound to the key is held this frame.
    [[nodiscard]] bool GetKey(KeyCode key) const { return Valid(key) && held_[Index(key)]; }
    /// Some live button bound to the key was held in the previous frame.
    [[nodiscard]] bool GetKeyBefore(KeyCode key) const { return Valid(key) && heldBefore_[Index(key)]; }
    /// Sum of the live joysticks on "Horizontal" or "Vertical" (0 for other names), within -1..1.
    [[nodiscard]] float GetAxis(std::string_view name) const;

    /// A button goes live (its OnEnable).
    void Add(TouchButton& button);
    /// A button leaves (its OnDisable).
    void Remove(TouchButton& button);
    /// A joystick goes live (its OnEnable).
    void Add(TouchJoystick& joystick);
    /// A joystick leaves (its OnDisable).
    void Remove(TouchJoystick& joystick);

private:
    static bool Valid(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }

    std::vector<Ref<TouchButton>> buttons_;
    std::vector<Ref<TouchJoystick>> joysticks_;
    std::array<bool, kKeyCodeCount> held_{};
    std::array<bool, kKeyCodeCount> heldBefore_{};
};

}  // namespace sky::touch
