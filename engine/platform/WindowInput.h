#pragma once
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/ui/Slider.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseButtonEvent;
struct SDL_TouchFingerEvent;
struct SDL_WindowEvent;

namespace sky {

class Window;

/// Turns the window's SDL events into the game's input (the same Input injection scenarios use)
/// and the window's own actions:
/// - keys by KeyFromSdl; F11 switches fullscreen; Escape also gives the pointer back;
/// - while the pointer is captured its motion is looking around (Mouse X / Mouse Y) and its
///   buttons are Mouse0..2; a free pointer points (position only, no looking) and its clicks go
///   to the HUD (UISystem::ClickAt, slider drags); a click on the world captures it again, except
///   while the game's windows are up: a pause (time scale near 0) or a window asking for the
///   pointer (Input::RequestFreePointer) frees it until they are gone, and meanwhile a click off
///   the HUD's controls goes nowhere;
/// - fingers are touches (and a touch-down also clicks the HUD under it, or takes the slider under
///   it), each finger its own small id while it is down, as a phone numbers them;
/// - touch only (a phone): the left mouse button is one more finger, and nothing else of the mouse
///   or the keyboard reaches the game but the back key (Escape) and the window's own keys;
/// - losing focus (or, on a phone, going to the background) releases every key and finger;
///   closing the window quits the runtime.
/// Screen points are pixels from the bottom left, as the Input layer reads them.
class WindowInput {
public:
    /// Below this time scale the game counts as paused: the pointer is given back for its windows.
    static constexpr float kPausedTimeScale = 0.01f;

    /// `window` may be null (tests): capture and fullscreen then only change this object's state.
    explicit WindowInput(Window* window);

    /// Lets clicks capture the pointer (interactive play); screenshots leave it alone.
    void SetCaptureAllowed(bool allowed);
    /// Plays as a phone: the touch screen (and the mouse as a finger) is the only input; the
    /// pointer is never captured.
    void SetTouchOnly(bool touchOnly);
    [[nodiscard]] bool IsTouchOnly() const { return touchOnly_; }
    /// Takes the pointer for looking around (when allowed), or gives it back.
    void SetPointerCaptured(bool captured);
    [[nodiscard]] bool IsPointerCaptured() const { return captured_; }
    /// Frees the pointer while the game's windows are up (and takes it back when they are gone,
    /// if they found it captured), then handles every pending SDL event.
    void Poll();
    /// Handles one event.
    void Handle(const SDL_Event& event);
    /// A free pointer over the window (for hover tints); false while captured or outside.
    [[nodiscard]] bool HasPointer() const { return hasPointer_ && !captured_; }
    /// Where the free pointer is, in screen pixels.
    [[nodiscard]] glm::vec2 GetPointer() const { return pointer_; }
    /// The left button is held.
    [[nodiscard]] bool IsPointerPressed() const { return held_[0]; }

private:
    void HandleWindow(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    void HandleMotion(const SDL_MouseMotionEvent& event);
    void HandleButton(const SDL_MouseButtonEvent& event);
    void HandleFinger(const SDL_TouchFingerEvent& event);
    /// A finger down, moved or up at a screen point: a touch for the game (and on the way down a
    /// click on the HUD, or a slider to drag).
    void Touch(std::pair<int64_t, int64_t> finger, glm::vec2 point, TouchPhase phase);
    /// The game's id for an SDL finger (device, finger): the lowest id free when it comes down.
    [[nodiscard]] int FingerId(std::pair<int64_t, int64_t> finger, bool down);
    /// A window position (screen units from the top left) in screen pixels from the bottom left.
    [[nodiscard]] glm::vec2 ToScreen(int x, int y) const;
    /// Moves the free pointer without turning the view.
    void Point(glm::vec2 position);
    void DragSlider(glm::vec2 position);
    void ReleaseEverything();
    /// A pause or a window with buttons is up: the pointer belongs to the HUD.
    [[nodiscard]] static bool WindowsUp();

    Window* window_;
    bool captureAllowed_ = false;
    bool captured_ = false;
    bool freedForWindows_ = false;
    bool hasPointer_ = false;
    glm::vec2 pointer_{0};
    /// Mouse buttons 0..2 whose press went to the game (so their release does too).
    std::array<bool, 3> held_{};
    Ref<Slider> dragged_;
    bool touchOnly_ = false;
    /// The SDL fingers down, at the index of their game id.
    std::vector<std::optional<std::pair<int64_t, int64_t>>> fingers_;
    /// The finger that drags `dragged_`, when a finger does.
    std::optional<std::pair<int64_t, int64_t>> draggingFinger_;
};

}  // namespace sky
