#include "game/core/SlowMotion.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace sky::game {

void SlowMotion::Update() {
    if (!enableSloMo) return;
    Time::SetTimeScale(Input::GetKey(KeyCode::Q) ? 0.25f : 1.f);
    // Physics keeps its real-time rate, so slowed motion stays smooth.
    Time::SetFixedDeltaTime(Time::TimeScale() * 0.02f);
}

SKY_REGISTER(SlowMotion, sky::Component) {
    type.Field("enableSloMo", &SlowMotion::enableSloMo);
}

}  // namespace sky::game
