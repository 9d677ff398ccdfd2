#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace sky::game {

/// The callback of a rewarded video: a function taking bool, optionally tied to the object it
/// belongs to, so that it is not run once that object is gone. Kept beneath every subsystem, as
/// the game manager, the shop and the ad placements all hand one to the ads manager.
class CompletionAction {
public:
    CompletionAction() = default;
    CompletionAction(std::nullptr_t) {}
    /// An action that belongs to nothing in the scene.
    CompletionAction(std::function<void(bool)> fn) : fn_(std::move(fn)) {}
    /// An action that runs only while `owner` lives.
    CompletionAction(Object& owner, std::function<void(bool)> fn) : fn_(std::move(fn)), owner_(&owner), owned_(true) {}

    /// True when there is a function to run.
    explicit operator bool() const { return static_cast<bool>(fn_); }
    /// Runs the function with `value`, unless there is none or its owner is gone; true when it ran.
    bool Invoke(bool value) const;

private:
    std::function<void(bool)> fn_;
    Ref<Object> owner_;
    bool owned_ = false;
};

}  // namespace sky::game
