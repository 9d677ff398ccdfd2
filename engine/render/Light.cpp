/*
 * Keeps the render world's lights in step with the component's state: a light joins when enabled
 * and leaves when disabled, unless the world is already gone.
 */
#include "engine/render/Light.h"

#include "engine/core/Register.h"
#include "engine/render/RenderWorld.h"

namespace sky {

void Light::OnEnable() {
    RenderWorld::Get().Add(*this);
}

void Light::OnDisable() {
    if (RenderWorld* world = RenderWorld::TryGet()) world->Remove(*this);
}

SKY_REGISTER(Light, sky::Component) {
    type.Field("lightType", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);
}

}  // namespace sky
