#pragma once
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace sky::game {

/// Scrolls the main texture of its renderer's material along u and/or v.
class WaterMovement final : public Component {
public:
    float scrollSpeed = 0.5f;
    bool u = false;
    bool v = false;
    Ref<MeshRenderer> rend;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace sky::game
