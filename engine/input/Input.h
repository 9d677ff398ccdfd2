#pragma once
#include <glm/vec2.hpp>

#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace sky {

/// What the player is pressing this frame, for game code; injection for the window, scenarios
/// and tests. Screen positions are pixels with the origin at the bottom left.
///
/// Injected events take effect at the next input phase of the frame (see InputSystem): a key
/// injected between frames reads as down during the next frame, not before. Without a running
/// runtime every query reads as nothing pressed.
class Input {
public:
    /// Held this frame.
    [[nodiscard]] static bool GetKey(KeyCode key);
    /// Went down this frame.
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    /// Went up this frame.
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    /// Mouse buttons 0 (left), 1 (right), 2 (middle).
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    [[nodiscard]] static bool AnyKey();
    [[nodiscard]] static bool AnyKeyDown();
    [[nodiscard]] static glm::vec2 GetMousePosition();
    /// Pointer movement during the last frame, in pixels.
    [[nodiscard]] static glm::vec2 GetMouseDelta();
    [[nodiscard]] static glm::vec2 GetMouseScrollDelta();
    [[nodiscard]] static int GetTouchCount();
    /// Touch `index` of this frame; a default touch with a log line when out of range.
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static std::vector<Touch> GetTouches();
    /// "Horizontal" / "Vertical" (A-D or arrows, W-S or arrows), smoothed; "Mouse X", "Mouse Y".
    [[nodiscard]] static float GetAxis(std::string_view name);
    /// Unsmoothed axis value.
    [[nodiscard]] static float GetAxisRaw(std::string_view name);
    /// A window with buttons is up: the pointer should be free (shown, not looking around) and
    /// its clicks the HUD's. Asked every frame for as long as it holds.
    static void RequestFreePointer();
    /// Whether a free pointer was asked for since the last input phase.
    [[nodiscard]] static bool IsFreePointerRequested();

    // Injection: the window's events, scenario steps, tests (see InputSystem for the frame rules).
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseMove(glm::vec2 position);
    static void InjectMouseDelta(glm::vec2 delta);
    static void InjectScroll(glm::vec2 delta);
    static void InjectTouch(int fingerId, glm::vec2 position, TouchPhase phase);
    /// The key of that name for scenario files ("F", "Space"); KeyCode::None when unknown.
    [[nodiscard]] static KeyCode KeyFromName(std::string_view name) { return sky::KeyFromName(name); }
};

}  // namespace sky
