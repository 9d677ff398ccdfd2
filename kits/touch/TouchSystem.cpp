/*
 * Holds the lists of enabled buttons and joysticks and, once per frame, latches them and rebuilds
 * the table of held keys. Controls add and remove themselves; queries between two latches read the
 * stored results, so they agree for the whole frame.
 */
#include "kits/touch/TouchSystem.h"

#include <algorithm>
#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/runtime/Runtime.h"
#include "kits/touch/TouchButton.h"
#include "kits/touch/TouchJoystick.h"

namespace sky::touch {
namespace {
// The initializer is what matters: it enters the module in the catalog during static
// initialization.
const bool kRegistered = ModuleCatalog::Add<TouchSystem>(ModuleOrder::kTouch);
}  // namespace

void TouchSystem::ProcessInput() {
    // Must come before the clearing, as GetKeyBefore answers from this copy.
    heldBefore_ = held_;
    held_.fill(false);
    // Drops references whose object has died, since the loops below dereference them unchecked.
    std::erase_if(buttons_, [](const Ref<TouchButton>& b) { return !b; });
    std::erase_if(joysticks_, [](const Ref<TouchJoystick>& j) { return !j; });
    for (const Ref<TouchButton>& ref : buttons_) {
        TouchButton& button = *ref;
        button.Latch();
        // Entries are only ever set here, so with several buttons on one key a single held one is
        // enough.
        if (button.IsHeld() && Valid(button.key)) held_[Index(button.key)] = true;
    }
    for (const Ref<TouchJoystick>& ref : joysticks_)
        ref->Latch();
}

float TouchSystem::GetAxis(std::string_view name) const {
    const bool horizontal = name == "Horizontal";
    if (!horizontal && name != "Vertical") return 0;
    float sum = 0;
    for (const Ref<TouchJoystick>& ref : joysticks_)
        if (const TouchJoystick* joystick = ref.Get())
            sum += horizontal ? joystick->GetValue().x : joystick->GetValue().y;
    // Two sticks at 0.8 and 0.7 add up to 1.5, which reads as 1.
    return std::clamp(sum, -1.f, 1.f);
}

void TouchSystem::Add(TouchButton& button) {
    // Removing first keeps a button that is added twice from being listed twice.
    Remove(button);
    buttons_.emplace_back(button);
}

void TouchSystem::Remove(TouchButton& button) {
    std::erase_if(buttons_, [&](const Ref<TouchButton>& b) { return b.Get() == &button; });
}

void TouchSystem::Add(TouchJoystick& joystick) {
    Remove(joystick);
    joysticks_.emplace_back(joystick);
}

void TouchSystem::Remove(TouchJoystick& joystick) {
    std::erase_if(joysticks_, [&](const Ref<TouchJoystick>& j) { return j.Get() == &joystick; });
}

}  // namespace sky::touch
