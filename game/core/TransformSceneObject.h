#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// For bindings: moves its object to the position and rotation of `pos`.
class TransformSceneObject final : public Component {
public:
    Ref<GameObject> pos;

    void ChangePosition();
};

}  // namespace sky::game
