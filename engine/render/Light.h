#pragma once
#include "engine/core/Component.h"
#include "engine/foundation/Color.h"
#include "engine/foundation/EnumBounds.h"

namespace sky {

/// Kinds of light, stored as integers.
enum class LightType { Directional = 0, Point = 1 };
SKY_ENUM_RANGE(LightType, Directional, Point)

/// A light in the world; a directional light shines along its object's +Z.
class Light : public Component {
public:
    LightType lightType = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    /// Reach of a point light in world units.
    float range = 10;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky
