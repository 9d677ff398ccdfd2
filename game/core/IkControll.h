#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Animator;
}

namespace sky::game {

/// On the hero: pins the hands and feet to targets and turns the head towards a point, through
/// the animator's IK pass. The riding code fills the targets and switches it on and off. While
/// its look-at has weight it holds the head over the character kit's head tracking.
class IkControll final : public Component {
public:
    /// Run-time: the animator on the same object, found at start.
    Ref<Animator> animator;
    /// IK on or off.
    bool ikActive = false;
    /// Hand targets (position and rotation); may be empty.
    Ref<Transform> rightHandObj;
    Ref<Transform> leftHandObj;
    /// Foot targets (position and rotation); may be empty.
    Ref<Transform> rightFoot;
    Ref<Transform> leftFoot;
    /// Point the head looks at; may be empty.
    Ref<Transform> headLookAt;

    /// Off: every limb weight and the look-at weight go to 0 (nothing without an animator). On: each
    /// set target pins its limb at full weight; the head looks at headLookAt when set, else it
    /// is let go.
    void OnAnimatorIK(int layerIndex) override;

protected:
    void Start() override;
};

}  // namespace sky::game
