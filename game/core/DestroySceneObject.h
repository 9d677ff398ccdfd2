#pragma once
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace sky::game {

/// Removes a traffic member once it is far from the player and out of every camera's view,
/// keeping the traffic manager's population counts right.
class DestroySceneObject final : public Component {
public:
    float clearDistance = 150;
    Ref<GameObject> myRoot;
    Ref<Renderer> myBody;
    bool human = false;
    bool vehicle = false;

    /// Removes this object after `t` seconds (scaled); the AI characters use it when they die.
    void DestroyObject(float t);

protected:
    void Update() override;
};

}  // namespace sky::game
