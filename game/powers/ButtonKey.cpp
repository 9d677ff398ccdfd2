/*
 * Turns the frame in which a key goes down into one click on the sibling Button; holding the key
 * does not repeat it.
 */
#include "game/powers/ButtonKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace sky::game {

void ButtonKey::Update() {
    if (key == KeyCode::None || !Input::GetKeyDown(key)) return;
    if (Button* button = GetComponent<Button>()) button->Click();
}

SKY_REGISTER(ButtonKey, sky::Component) {
    type.Field("key", &ButtonKey::key);
}

}  // namespace sky::game
