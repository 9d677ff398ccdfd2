/*
 * Schedules its object's removal in Awake, with the lifetime set by then.
 */
#include "game/core/Destroy.h"

#include "engine/core/Register.h"

namespace sky::game {

void Destroy::Awake() { sky::Destroy(&GetGameObject(), lifetime); }

SKY_REGISTER(Destroy, sky::Component) { type.Field("lifetime", &Destroy::lifetime); }

}  // namespace sky::game
