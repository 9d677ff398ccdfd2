/*
 * Gives a car body a random paint at start and swaps in the burnt texture later. Both writes go
 * through the material that Start keeps in mat, and DestoryMatColor does nothing while that is
 * null.
 */
#include "game/vehicles/RandomMatColor.h"

#include "engine/core/Register.h"
#include "engine/foundation/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace sky::game {

void RandomMatColor::Start() {
    auto* renderer = GetComponent<Renderer>();
    if (!renderer) return;
    // Kept before the empty check, so a car without variants can still take its burnt paint.
    mat = renderer->GetMaterial();
    // No variants configured: the car keeps the paint its material has.
    if (bodyColors.empty()) return;
    const int pick = Random::Range(0, static_cast<int>(bodyColors.size()));
    mat->SetMainTexture(bodyColors[static_cast<size_t>(pick)].Get());
}

void RandomMatColor::DestoryMatColor() {
    if (mat) mat->SetMainTexture(destroyedTex.Get());
}

SKY_REGISTER(RandomMatColor, sky::Component) {
    type.Field("bodyColors", &RandomMatColor::bodyColors)
        .Field("destroyedTex", &RandomMatColor::destroyedTex)
        .Field("mat", &RandomMatColor::mat)
        .Op("DestoryMatColor", &RandomMatColor::DestoryMatColor);
}

}  // namespace sky::game
