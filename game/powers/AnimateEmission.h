#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Color.h"

namespace sky {
class Material;
}

namespace sky::game {

/// Makes a material's glow ("_EmissionColor") pulse with game time. The material is shared:
/// every object using it pulses together.
class AnimateEmission final : public Component {
public:
    /// Configured: pulse rate, radians per second.
    float frequency = 1;
    /// Configured: pulse scale.
    float amplitude = 1;
    /// Configured: scale applied once to the material's authored glow colour.
    float baseMult = 0.75f;
    /// Configured: the material whose glow pulses.
    Ref<Material> material;
    /// Run-time: the base glow colour, computed at creation.
    Color emissionColor{0, 0, 0, 0};
    /// Run-time: the current pulse factor.
    float glow = 0;

protected:
    void Awake() override;
    void Update() override;

private:
    /// The glow the material was authored with: read the first time any pulse touches it, since
    /// from then on the shared material holds a pulsed value, not the authored one.
    static Color AuthoredGlow(Material& m);
};

}  // namespace sky::game
