/*
 * Collects injected input in pending queues and turns it into a stable per-frame snapshot. The
 * Inject calls only add to the pending state; ProcessInput, meant to run once a frame, latches
 * keys, mouse and touches from it and then smooths the key axes, and the queries read the result.
 * A key or finger makes at most one down or up transition per frame, so a quick tap is spread over
 * two frames instead of being lost. Events that must wait go back into the queue in their original
 * order.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {
// The initialiser is there for its side effect: it adds InputSystem to the module catalog during
// static initialisation.
const bool kRegistered = ModuleCatalog::Add<InputSystem>(ModuleOrder::kInput);
}  // namespace

void InputSystem::ProcessInput() {
    // Windows that are still up ask again this frame.
    freePointerRequested_ = false;
    // Keys are latched before SmoothAxes runs, because the axis targets come from this frame's
    // keys.
    LatchKeys();
    mouseDelta_ = pendingDelta_;
    mousePosition_ = pendingPosition_;
    scroll_ = pendingScroll_;
    // The pending position is kept, since the next InjectMouseMove measures its movement from it.
    pendingDelta_ = pendingScroll_ = glm::vec2(0);
    LatchTouches();
    SmoothAxes(Time::UnscaledDeltaTime());
}

// Applies queued transitions to held_ and marks them in down_ or up_. Down, up, down of one key
// queued together reads as down in the first frame, up in the second and down in the third.
void InputSystem::LatchKeys() {
    down_.fill(false);
    up_.fill(false);
    std::array<bool, kKeyCodeCount> changed{};
    laterKeys_.clear();
    for (const KeyEvent& e : pendingKeys_) {
        const size_t i = Index(e.key);
        // A second transition of the same key waits for the next frame, and so does all after it.
        if (changed[i]) {
            laterKeys_.push_back(e);
            continue;
        }
        // A repeat of the current state is dropped without using up the key's one transition for
        // this frame.
        if (e.down == held_[i]) continue;
        held_[i] = e.down;
        (e.down ? down_ : up_)[i] = true;
        changed[i] = true;
    }
    // The held-back events become the new queue, ahead of whatever is injected next.
    pendingKeys_.swap(laterKeys_);
}

void InputSystem::LatchTouches() {
    // A finished touch stays visible for the one frame that reports its end, then goes here. This
    // must precede the reset below, which would overwrite the phase.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
    }
    laterTouches_.clear();
    for (const TouchEvent& e : pendingTouches_) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        // Phases were reset to Stationary above, so Began here means the finger came down during
        // this call.
        const bool began = it != touches_.end() && it->phase == TouchPhase::Began;
        const bool ended =
            it != touches_.end() && (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled);
        // Once one event of a finger is held back, its later ones must wait too, or they would
        // overtake it.
        const bool waiting = std::any_of(laterTouches_.begin(), laterTouches_.end(),
                                         [&](const TouchEvent& w) { return w.fingerId == e.fingerId; });
        if (waiting || ended ||
            (began && e.phase != TouchPhase::Moved && e.phase != TouchPhase::Stationary)) {
            // Lift-off in the frame the finger came down: the lift shows next frame.
            laterTouches_.push_back(e);
            continue;
        }
        if (it == touches_.end()) {
            // A move of a finger never seen down counts as its touch-down.
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) continue;
            touches_.push_back({e.fingerId, e.position, glm::vec2(0), TouchPhase::Began});
            continue;
        }
        // Movement is summed before the position is replaced: from x = 10, moves to 14 and 20 give
        // a delta of 10. A finger that moves in its first frame still reports Began.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
            it->phase = e.phase;
        else if (!began && e.phase == TouchPhase::Moved)
            it->phase = TouchPhase::Moved;
    }
    pendingTouches_.swap(laterTouches_);
}

bool InputSystem::AnyKey() const {
    return std::find(held_.begin(), held_.end(), true) != held_.end();
}
bool InputSystem::AnyKeyDown() const {
    return std::find(down_.begin(), down_.end(), true) != down_.end();
}

// Opposite keys held together cancel to 0, and holding both keys of one side still counts as 1.
float InputSystem::KeyAxis(KeyCode negative, KeyCode negative2, KeyCode positive, KeyCode positive2) const {
    const float plus = (GetKey(positive) || GetKey(positive2)) ? 1.f : 0.f;
    const float minus = (GetKey(negative) || GetKey(negative2)) ? 1.f : 0.f;
    return plus - minus;
}

// Moves each key axis towards its raw value by at most maxStep. With a maxStep of 0.25, a held key
// reads 0.25, 0.5, 0.75, then exactly 1. On release the target is 0, so the value glides back at
// the same rate.
void InputSystem::SmoothAxes(float dt) {
    auto step = [&](float& value, float target) {
        // Reversing direction starts from rest rather than sweeping through zero.
        if (target != 0 && value * target < 0) value = 0;
        const float delta = target - value;
        const float maxStep = kAxisSensitivity * dt;
        value = std::abs(delta) <= maxStep ? target : value + std::copysign(maxStep, delta);
    };
    step(horizontal_, GetAxisRaw("Horizontal"));
    step(vertical_, GetAxisRaw("Vertical"));
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    if (name == "Horizontal") return KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    if (name == "Vertical") return KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return scroll_.y * kMouseAxisScale;
    // An unknown name is logged once and remembered, so polling it every frame does not flood the
    // log.
    if (std::find(reportedAxes_.begin(), reportedAxes_.end(), name) == reportedAxes_.end()) {
        reportedAxes_.emplace_back(name);
        Log::Error("Input: no axis named \"{}\" (Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel)",
                   name);
    }
    return 0;
}

float InputSystem::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    return GetAxisRaw(name);
}

// LatchKeys uses the key as an array index, so a key that fails Valid is refused before it is
// queued.
void InputSystem::InjectKey(KeyCode key, bool down) {
    if (!Valid(key)) {
        Log::Error("Input: cannot inject key {}", static_cast<int>(key));
        return;
    }
    pendingKeys_.push_back({key, down});
}

// Several moves in one frame add up, so going out and back leaves a delta of zero.
void InputSystem::InjectMouseMove(glm::vec2 position) {
    pendingDelta_ += position - pendingPosition_;
    pendingPosition_ = position;
}

void InputSystem::InjectMouseDelta(glm::vec2 delta) {
    pendingDelta_ += delta;
}
void InputSystem::InjectScroll(glm::vec2 delta) {
    pendingScroll_ += delta;
}

void InputSystem::InjectTouch(int fingerId, glm::vec2 position, TouchPhase phase) {
    pendingTouches_.push_back({fingerId, position, phase});
}

// Queues releases and cancels instead of clearing the state, so the next ProcessInput can report
// them as ordinary transitions. A touch already in its final frame is erased there first, and its
// cancel is then ignored.
void InputSystem::ReleaseAll() {
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (held_[static_cast<size_t>(i)]) pendingKeys_.push_back({static_cast<KeyCode>(i), false});
    for (const Touch& t : touches_)
        pendingTouches_.push_back({t.fingerId, t.position, TouchPhase::Canceled});
}

}  // namespace sky
