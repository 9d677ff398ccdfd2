/*
 * Drives a shared material's emission colour along a cosine wave. Awake scales the authored colour
 * once into a base, and Update multiplies that base by a new factor, so the pulse never compounds
 * on its own output.
 */
#include "game/powers/AnimateEmission.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

namespace sky::game {
namespace {

constexpr const char* kEmission = "_EmissionColor";

}  // namespace

Color AnimateEmission::AuthoredGlow(Material& m) {
    // Few pulsing materials in a game: a short list, kept for the run like the materials.
    static std::vector<std::pair<Ref<Material>, Color>> authored;
    // Matches by identity, so a second component on the same material gets the stored colour even
    // after the first has begun pulsing it.
    for (const auto& [known, colour] : authored)
        if (known.Get() == &m) return colour;
    const Color colour = m.GetColor(kEmission);
    authored.emplace_back(&m, colour);
    return colour;
}

void AnimateEmission::Awake() {
    if (!material) return;
    const float k = baseMult * amplitude;
    const Color c = AuthoredGlow(*material);
    emissionColor = {c.r * k, c.g * k, c.b * k, c.a * k};
}

void AnimateEmission::Update() {
    Material* m = material.Get();
    if (!m) return;
    // The cosine plus 2 runs from 1 to 3. With amplitude 2 and baseMult 0.75 the base is 1.5 times
    // the authored colour and glow runs from 2 to 6, giving 3 to 9 times authored.
    glow = amplitude * (static_cast<float>(std::cos(Time::GameTime() * frequency)) + 2);
    m->SetColor(kEmission, {emissionColor.r * glow, emissionColor.g * glow, emissionColor.b * glow,
                            emissionColor.a * glow});
}

SKY_REGISTER(AnimateEmission, sky::Component) {
    type.Field("frequency", &AnimateEmission::frequency)
        .Field("amplitude", &AnimateEmission::amplitude)
        .Field("baseMult", &AnimateEmission::baseMult)
        .Field("material", &AnimateEmission::material)
        .Field("emissionColor", &AnimateEmission::emissionColor)
        .Field("glow", &AnimateEmission::glow);
}

}  // namespace sky::game
