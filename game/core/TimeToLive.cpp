/*
 * Reads LifeTime once, in Start, so changing it later does not move the removal.
 */
#include "game/core/TimeToLive.h"

#include "engine/core/Register.h"

namespace sky::game {

void TimeToLive::Start() { sky::Destroy(&GetGameObject(), LifeTime); }

SKY_REGISTER(TimeToLive, sky::Component) { type.Field("LifeTime", &TimeToLive::LifeTime); }

}  // namespace sky::game
