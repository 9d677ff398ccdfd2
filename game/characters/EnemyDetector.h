#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class SphereCollider;
}

namespace sky::game {

class AICharacterController;

/// The trigger sphere on a child of an enemy: tells its controller when the hero comes into
/// range and when he leaves it. Anything else that touches the sphere is ignored by the physics
/// world from then on, so it never costs a contact again.
class EnemyDetector final : public Component {
public:
    /// Configured: the enemy's controller.
    Ref<AICharacterController> AI;
    /// The sphere collider on this object, found at start.
    Ref<SphereCollider> myCollider;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    /// Tags the object "Detector" and sizes the sphere to the controller's DetectRange.
    void Start() override;

private:
    /// The hero's transform a contact stands for (its root's, else its own), or nullptr.
    [[nodiscard]] static Transform* HeroOf(Collider& other);
    /// Stops every further contact between the sphere and `other`.
    void Ignore(Collider& other);
};

}  // namespace sky::game
