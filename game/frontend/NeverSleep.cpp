/*
 * Sets the sleep timeout once in Awake; nothing here sets it back or needs a call per frame.
 */
#include "game/frontend/NeverSleep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Screen.h"

namespace sky::game {

void NeverSleep::Awake() {
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    GetGameObject().DontDestroyOnLoad();
}

SKY_REGISTER(NeverSleep, sky::Component) {}

}  // namespace sky::game
