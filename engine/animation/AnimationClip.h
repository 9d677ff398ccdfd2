#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace sky {

/// One pose of a bone: its local rotation (Euler degrees) at a normalized time of the clip.
struct ClipKey {
    /// Normalized time, 0..1, rising through a bone's keys.
    float time = 0;
    /// Local rotation, Euler degrees.
    glm::vec3 rotation{0};
};

/// The slerp from one key to the next, worked out once: the far end turned onto the near one's
/// side of the sphere, and the angle between them with its sine.
struct ClipSegment {
    glm::quat to{1, 0, 0, 0};
    float angle = 0;
    float sinAngle = 0;
    /// The ends lie so close that the rotation is mixed linearly.
    bool linear = true;
};

/// The keys of one bone, named by its path under the animated object ("ShoulderR/ElbowR").
struct ClipBone {
    /// Path of the bone below the animator's object.
    std::string bone;
    /// At least one, in time order.
    std::vector<ClipKey> keys;

    /// Filled on load: the keys' rotations as quaternions.
    std::vector<glm::quat> rotations;
    /// Filled on load: segment k runs from key k to key k + 1.
    std::vector<ClipSegment> segments;
};

/// A keyframe clip an animator state plays, a data asset under content/assets/:
///   {"type": "AnimationClip", "bones": [{"bone": "ShoulderR",
///     "keys": [{"time": 0, "rotation": [20, 0, 0]}, {"time": 0.5, "rotation": [-20, 0, 0]}]}]}
/// Times are normalized so the state's length sets the pace; a looping state should end where it
/// starts. Between keys the rotation is slerped, before the first and after the last it is held.
class AnimationClip final : public Asset {
public:
    /// Bones the clip moves.
    std::vector<ClipBone> bones;

    /// Checks key order and ranges and fills the quaternions; false with the fault in `ctx`.
    bool Prepare(LoadContext& ctx);
    /// The loader's check: Prepare.
    void Validate(LoadContext& ctx) override { Prepare(ctx); }
    /// A bone's rotation at normalized time `t` (0..1). The keys are looked for from `cursor`, a
    /// key index the caller keeps per bone (successive samples mostly move on a key or none),
    /// which is left at the keys used.
    [[nodiscard]] static glm::quat Sample(const ClipBone& bone, float t, uint32_t& cursor);
};

}  // namespace sky
