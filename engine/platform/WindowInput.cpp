#include "engine/platform/WindowInput.h"

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlKeys.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace sky {
namespace {

/// A button or toggle at or above the object: a press there belongs to the HUD.
bool IsControl(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject().GetComponent<Button>() || t->GetGameObject().GetComponent<Toggle>())
            return true;
    return false;
}

/// The last slider taking input whose rectangle holds the point.
Slider* FindSliderAt(glm::vec2 point) {
    Slider* found = nullptr;
    for (Slider* s : GameObject::FindObjectsOfType<Slider>()) {
        const UIRect* rect = s->GetGameObject().GetComponent<UIRect>();
        if (rect && UISystem::AcceptsInput(*s, s->interactable) && rect->HitTest(point)) found = s;
    }
    return found;
}

/// The mouse as a finger (touch only): SDL's own device id for touches made by the mouse.
const std::pair<int64_t, int64_t> kMouseFinger{static_cast<int64_t>(SDL_MOUSE_TOUCHID), 0};

KeyCode MouseKey(int index) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + index);
}

}  // namespace

WindowInput::WindowInput(Window* window) : window_(window) {}

void WindowInput::SetCaptureAllowed(bool allowed) {
    captureAllowed_ = allowed;
    if (!allowed) SetPointerCaptured(false);
}

void WindowInput::SetTouchOnly(bool touchOnly) {
    touchOnly_ = touchOnly;
    if (touchOnly) SetCaptureAllowed(false);
}

void WindowInput::SetPointerCaptured(bool captured) {
    freedForWindows_ = false;
    if (captured && !captureAllowed_) return;
    if (captured == captured_) return;
    captured_ = captured;
    if (window_) window_->SetPointerCaptured(captured);
}

bool WindowInput::WindowsUp() {
    return Time::TimeScale() < kPausedTimeScale || Input::IsFreePointerRequested();
}

void WindowInput::Poll() {
    // The game's windows get the pointer while they are up, before this frame's clicks are read
    // (a click queued as a window opened is for the window); once they are gone it goes back.
    const bool windows = WindowsUp();
    if (captured_ && windows) {
        SetPointerCaptured(false);
        freedForWindows_ = true;
    } else if (freedForWindows_ && !windows) {
        SetPointerCaptured(true);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event);
}

void WindowInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (World* runtime = World::TryGet()) runtime->Quit();
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(event.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // A phone sending the game away keeps no finger down on it.
            ReleaseEverything();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            HandleMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                Input::InjectScroll(glm::vec2(event.wheel.x, event.wheel.y) * flip);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger);
            break;
        default:
            break;
    }
}

void WindowInput::HandleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (window_) window_->UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseEverything();
            SetPointerCaptured(false);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            hasPointer_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (World* runtime = World::TryGet()) runtime->Quit();
            break;
        default:
            break;
    }
}

void WindowInput::HandleKey(const SDL_KeyboardEvent& event) {
    if (event.repeat) return;
    const bool down = event.type == SDL_KEYDOWN;
    if (event.keysym.sym == SDLK_F11) {
        if (down && window_) window_->SetFullscreen(!window_->IsFullscreen());
        return;
    }
    // Escape is the game's too (its pause); here it also hands the pointer back for the menus.
    if (event.keysym.sym == SDLK_ESCAPE && down) SetPointerCaptured(false);
    if (touchOnly_) {
        // A phone's only key is its back key: Escape here, SDL's "AC Back" on the phone itself.
        if (event.keysym.sym == SDLK_ESCAPE || event.keysym.sym == SDLK_AC_BACK)
            Input::InjectKey(KeyCode::Escape, down);
        return;
    }
    const KeyCode key = KeyFromSdl(event.keysym.sym);
    if (key != KeyCode::None) Input::InjectKey(key, down);
}

void WindowInput::HandleMotion(const SDL_MouseMotionEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    if (touchOnly_) {
        if (held_[0]) Touch(kMouseFinger, ToScreen(event.x, event.y), TouchPhase::Moved);
        return;
    }
    if (captured_) {
        const glm::vec2 scale = window_ ? window_->GetPixelScale() : glm::vec2(1);
        // Screen y runs up, SDL's down: moving the mouse up is a positive Mouse Y.
        Input::InjectMouseDelta(
            {static_cast<float>(event.xrel) * scale.x, -static_cast<float>(event.yrel) * scale.y});
        return;
    }
    Point(ToScreen(event.x, event.y));
    if (dragged_) DragSlider(pointer_);
}

void WindowInput::HandleButton(const SDL_MouseButtonEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    const int index = event.button == SDL_BUTTON_LEFT     ? 0
                      : event.button == SDL_BUTTON_RIGHT  ? 1
                      : event.button == SDL_BUTTON_MIDDLE ? 2
                                                          : -1;
    if (index < 0) return;
    if (touchOnly_) {
        // The left button is a finger; the others are not on a phone.
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (index != 0 || down == held_[0]) return;
        held_[0] = down;
        Touch(kMouseFinger, ToScreen(event.x, event.y),
              down ? TouchPhase::Began : TouchPhase::Ended);
        return;
    }
    const auto slot = static_cast<size_t>(index);
    if (event.type == SDL_MOUSEBUTTONUP) {
        if (index == 0) dragged_ = nullptr;
        if (held_[slot]) Input::InjectKey(MouseKey(index), false);
        held_[slot] = false;
        return;
    }
    auto pressGame = [&] {
        Input::InjectKey(MouseKey(index), true);
        held_[slot] = true;
    };
    if (captured_) {
        pressGame();
        return;
    }
    Point(ToScreen(event.x, event.y));
    GameObject* hit = UISystem::Raycast(pointer_);
    if (hit && IsControl(*hit)) {
        if (index == 0) UISystem::ClickAt(pointer_);
        return;
    }
    if (index == 0) {
        if (Slider* slider = FindSliderAt(pointer_)) {
            dragged_ = slider;
            DragSlider(pointer_);
            return;
        }
    }
    // While windows are up only their controls answer: a click beside them is no punch.
    if (WindowsUp()) return;
    // A click on the world takes the pointer back for looking around.
    if (!hit && captureAllowed_) {
        SetPointerCaptured(true);
        return;
    }
    // Otherwise the game reads the button (surfaces such as touch pads watch it themselves).
    pressGame();
}

void WindowInput::HandleFinger(const SDL_TouchFingerEvent& event) {
    // Finger positions are fractions of the window, from the top left.
    const glm::vec2 screen = Screen::GetSize();
    const glm::vec2 point(event.x * screen.x, (1.f - event.y) * screen.y);
    const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                             : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
    Touch({static_cast<int64_t>(event.touchId), static_cast<int64_t>(event.fingerId)}, point, phase);
}

void WindowInput::Touch(std::pair<int64_t, int64_t> finger, glm::vec2 point, TouchPhase phase) {
    const bool began = phase == TouchPhase::Began;
    const int id = FingerId(finger, phase != TouchPhase::Ended && phase != TouchPhase::Canceled);
    // A finger the window never saw come down (it touched before the window had focus) is ignored.
    if (id < 0) return;
    Input::InjectTouch(id, point, phase);
    if (began) {
        if (Slider* slider = FindSliderAt(point)) {
            dragged_ = slider;
            draggingFinger_ = finger;
            DragSlider(point);
        } else {
            UISystem::ClickAt(point);
        }
    } else if (draggingFinger_ == finger) {
        DragSlider(point);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            dragged_ = nullptr;
            draggingFinger_.reset();
        }
    }
}

int WindowInput::FingerId(std::pair<int64_t, int64_t> finger, bool down) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger) {
            if (!down) fingers_[i].reset();
            return static_cast<int>(i);
        }
    if (!down) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i]) {
            fingers_[i] = finger;
            return static_cast<int>(i);
        }
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size() - 1);
}

glm::vec2 WindowInput::ToScreen(int x, int y) const {
    const glm::vec2 scale = window_ ? window_->GetPixelScale() : glm::vec2(1);
    return {static_cast<float>(x) * scale.x,
            static_cast<float>(Screen::GetHeight()) - static_cast<float>(y) * scale.y};
}

void WindowInput::Point(glm::vec2 position) {
    Input::InjectMouseMove(position);
    // A free pointer points; it does not look around: take back the motion the move adds.
    Input::InjectMouseDelta(pointer_ - position);
    pointer_ = position;
    hasPointer_ = true;
}

void WindowInput::DragSlider(glm::vec2 position) {
    Slider* slider = dragged_.Get();
    if (!slider || !UISystem::AcceptsInput(*slider, slider->interactable)) return;
    const UIRect* rect = slider->GetGameObject().GetComponent<UIRect>();
    if (!rect) return;
    const Rect r = rect->GetScreenRect();
    if (r.width > 0) slider->SetNormalizedValue((position.x - r.x) / r.width);
}

void WindowInput::ReleaseEverything() {
    if (World::TryGet()) InputSystem::Get().ReleaseAll();
    held_.fill(false);
    dragged_ = nullptr;
    fingers_.clear();
    draggingFinger_.reset();
}

}  // namespace sky
