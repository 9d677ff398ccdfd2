/*
 * Schedules its own object's destruction once, in Start, with LifeTime as the delay.
 */
#include "game/frontend/TimeToLive.h"

#include "engine/reflect/Register.h"

namespace sky::game {

void TimeToLive::Start() { sky::Destroy(&GetGameObject(), LifeTime); }

SKY_REGISTER(TimeToLive, sky::Component) { type.Field("LifeTime", &TimeToLive::LifeTime); }

}  // namespace sky::game
