/*
 * Steps its object forward each frame in proportion to frame time; the axis is read anew, so
 * turning the object bends its path.
 */
#include "game/core/vTranslateObject.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"

namespace sky::game {

void vTranslateObject::Update() {
    Transform& t = GetTransform();
    t.SetPosition(t.GetPosition() + t.GetForward() * (speed * Time::DeltaTime()));
}

SKY_REGISTER(vTranslateObject, sky::Component) { type.Field("speed", &vTranslateObject::speed); }

}  // namespace sky::game
