#include "kits/touch/TouchInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "kits/touch/TouchSystem.h"

namespace sky::touch {
namespace {

struct Hold {
    bool now = false;
    bool before = false;
};

/// The key's hold this frame and the previous one, keyboard and buttons together.
Hold Combined(KeyCode key) {
    // Input keeps no history, but its edges tell the previous frame's state.
    const bool keyNow = Input::GetKey(key);
    const bool keyBefore = keyNow ? !Input::GetKeyDown(key) : Input::GetKeyUp(key);
    const TouchSystem* touch = TouchSystem::TryGet();
    return {keyNow || (touch && touch->GetKey(key)), keyBefore || (touch && touch->GetKeyBefore(key))};
}

}  // namespace

bool TouchInput::GetKey(KeyCode key) {
    return Combined(key).now;
}

bool TouchInput::GetKeyDown(KeyCode key) {
    const Hold hold = Combined(key);
    return hold.now && !hold.before;
}

bool TouchInput::GetKeyUp(KeyCode key) {
    const Hold hold = Combined(key);
    return !hold.now && hold.before;
}

float TouchInput::GetAxis(std::string_view name) {
    const TouchSystem* touch = TouchSystem::TryGet();
    const float value = Input::GetAxis(name);
    if (!touch || (name != "Horizontal" && name != "Vertical")) return value;
    return std::clamp(value + touch->GetAxis(name), -1.f, 1.f);
}

}  // namespace sky::touch
