#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace sky::game {

/// Slowly orbits its object around a point about the world up axis, always facing it (the menu's
/// backdrop camera).
class RotateCameraAround final : public Component {
public:
    /// Configured: what to orbit and face; the object itself when not set.
    Ref<Transform> ObjectLookAt;
    /// Degrees per second.
    float speed = 10;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace sky::game
