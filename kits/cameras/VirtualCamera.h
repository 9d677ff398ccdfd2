#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kits/cameras/CameraPose.h"

namespace sky::cameras {

/// A camera shot the brain on the main camera can take over (see CameraBrain). It is live while
/// its object is active and the component enabled, so shots are switched by showing and hiding
/// their objects. Its pose is its own transform's, unless it follows and/or looks at a target.
class VirtualCamera final : public Component {
public:
    /// The pose this shot asks for now.
    [[nodiscard]] CameraPose GetPose() const;
    /// True while the brain may pick this shot.
    [[nodiscard]] bool IsLive() const { return IsActiveAndEnabled(); }
    /// Changes the priority (scene bindings raise a shot above the others).
    void SetPriority(int value) { priority = value; }

    /// Among live shots the highest priority wins; equal priorities go to the latest activated.
    int priority = 10;
    /// Vertical field of view in degrees, 1..179.
    float fieldOfView = 60;
    /// When set, the shot sits at this transform plus `followOffset`.
    Ref<Transform> follow;
    /// When set, the shot turns to face this transform.
    Ref<Transform> lookAt;
    /// Offset from `follow` in the followed object's own axes (so {0, 2, -5} stays behind it).
    glm::vec3 followOffset{0};
    /// Seconds the brain blends into this shot; negative takes the brain's defaultBlend.
    float blendIn = -1;

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Goes live: the latest activation among equal priorities.
    void OnEnable() override;
    /// Leaves the live shots.
    void OnDisable() override;
};

}  // namespace sky::cameras
