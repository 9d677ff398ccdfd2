#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Hides its object again `wait` seconds (scaled) after each activation.
class DisableSceneObject final : public Component {
public:
    float wait = 3;

    void DisableAfterTime();

protected:
    void OnEnable() override;
};

}  // namespace sky::game
