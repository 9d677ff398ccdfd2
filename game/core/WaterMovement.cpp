/*
 * Sets a texture offset each frame from game time rather than adding to the previous one, so no
 * rounding error builds up.
 */
#include "game/core/WaterMovement.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

namespace sky::game {

// Replaces a configured rend with the object's own renderer.
void WaterMovement::Awake() { rend = GetComponent<MeshRenderer>(); }

void WaterMovement::Update() {
    if (!u && !v) return;
    if (!rend) return;
    Material* m = rend->GetMaterial();
    if (!m) return;
    // The remainder keeps the offset within one repeat: at speed 0.5 after 3 s, 1.5 becomes 0.5.
    const float s = static_cast<float>(std::fmod(Time::GameTime() * scrollSpeed, 1.0));
    m->SetTextureOffset("_MainTex", {u ? s : 0.f, v ? s : 0.f});
}

SKY_REGISTER(WaterMovement, sky::Component) {
    type.Field("scrollSpeed", &WaterMovement::scrollSpeed)
        .Field("u", &WaterMovement::u)
        .Field("v", &WaterMovement::v)
        .Field("rend", &WaterMovement::rend);
}

}  // namespace sky::game
