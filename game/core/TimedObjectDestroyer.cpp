/*
 * Hands the whole object, not just this component, to a delayed destroy in Start, after 10 seconds
 * by default.
 */
#include "game/core/TimedObjectDestroyer.h"

#include "engine/core/Register.h"

namespace sky::game {

void TimedObjectDestroyer::Start() { sky::Destroy(&GetGameObject(), lifeTime); }

SKY_REGISTER(TimedObjectDestroyer, sky::Component) { type.Field("lifeTime", &TimedObjectDestroyer::lifeTime); }

}  // namespace sky::game
