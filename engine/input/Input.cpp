/*
 * Forwards static input calls to the running InputSystem. Queries go through Reader and fall back
 * to neutral values when there is no system; calls that change state go through Writer, which then
 * logs an error, and the call is dropped. No input state is stored here: injected events queue in
 * InputSystem until its next ProcessInput, and queries reflect them after that.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/foundation/Log.h"
#include "engine/input/InputSystem.h"

namespace sky {
namespace {

/// The input system for queries: none without a runtime.
const InputSystem* Reader() {
    return InputSystem::TryGet();
}

InputSystem* Writer() {
    if (InputSystem* input = InputSystem::TryGet()) return input;
    Log::Error("Input: no runtime to inject into");
    return nullptr;
}

// Relies on the three mouse codes being consecutive from Mouse0, so button 2 becomes Mouse0 + 2.
// Other numbers map to None rather than to some neighbouring key code.
KeyCode MouseKey(int button) {
    if (button < 0 || button > 2) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    const InputSystem* in = Reader();
    return in && in->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* in = Reader();
    return in && in->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* in = Reader();
    return in && in->GetKeyUp(key);
}

bool Input::GetMouseButton(int button) {
    return GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseKey(button));
}

bool Input::AnyKey() {
    const InputSystem* in = Reader();
    return in && in->AnyKey();
}

bool Input::AnyKeyDown() {
    const InputSystem* in = Reader();
    return in && in->AnyKeyDown();
}

glm::vec2 Input::GetMousePosition() {
    const InputSystem* in = Reader();
    return in ? in->GetMousePosition() : glm::vec2(0);
}

glm::vec2 Input::GetMouseDelta() {
    const InputSystem* in = Reader();
    return in ? in->GetMouseDelta() : glm::vec2(0);
}

glm::vec2 Input::GetMouseScrollDelta() {
    const InputSystem* in = Reader();
    return in ? in->GetScrollDelta() : glm::vec2(0);
}

int Input::GetTouchCount() {
    const InputSystem* in = Reader();
    return in ? static_cast<int>(in->GetTouches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* in = Reader();
    // The signed comparison rejects negative indices before the cast to size_t. With two touches,
    // 0 and 1 pass; 2 logs an error and yields a default Touch, as does any index without a
    // runtime.
    if (in && index >= 0 && index < static_cast<int>(in->GetTouches().size()))
        return in->GetTouches()[static_cast<size_t>(index)];
    Log::Error("Input: no touch {} (there are {})", index, GetTouchCount());
    return {};
}

std::vector<Touch> Input::GetTouches() {
    const InputSystem* in = Reader();
    return in ? in->GetTouches() : std::vector<Touch>{};
}

// Without a runtime the name is not checked, so an unknown axis reads 0 with no log line.
float Input::GetAxis(std::string_view name) {
    const InputSystem* in = Reader();
    return in ? in->GetAxis(name) : 0.f;
}

float Input::GetAxisRaw(std::string_view name) {
    const InputSystem* in = Reader();
    return in ? in->GetAxisRaw(name) : 0.f;
}

// Uses Writer because it sets state, so a call without a runtime logs an error, while the matching
// query just reads false.
void Input::RequestFreePointer() {
    if (InputSystem* in = Writer()) in->RequestFreePointer();
}

bool Input::IsFreePointerRequested() {
    const InputSystem* in = Reader();
    return in && in->IsFreePointerRequested();
}

void Input::InjectKey(KeyCode key, bool down) {
    if (InputSystem* in = Writer()) in->InjectKey(key, down);
}

void Input::InjectMouseMove(glm::vec2 position) {
    if (InputSystem* in = Writer()) in->InjectMouseMove(position);
}

// Adds movement without changing the pointer position, whereas InjectMouseMove changes both.
void Input::InjectMouseDelta(glm::vec2 delta) {
    if (InputSystem* in = Writer()) in->InjectMouseDelta(delta);
}

void Input::InjectScroll(glm::vec2 delta) {
    if (InputSystem* in = Writer()) in->InjectScroll(delta);
}

void Input::InjectTouch(int fingerId, glm::vec2 position, TouchPhase phase) {
    if (InputSystem* in = Writer()) in->InjectTouch(fingerId, position, phase);
}

}  // namespace sky
