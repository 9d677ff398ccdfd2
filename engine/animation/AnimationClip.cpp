#include "engine/animation/AnimationClip.h"

#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace sky {

bool AnimationClip::Prepare(LoadContext& ctx) {
    LoadScope scope(ctx, "bones");
    for (size_t b = 0; b < bones.size(); ++b) {
        ClipBone& bone = bones[b];
        LoadScope at(ctx, std::to_string(b));
        if (bone.bone.empty()) {
            ctx.FailAt("bone", "a clip bone needs the path of the bone it moves");
            return false;
        }
        if (bone.keys.empty()) {
            ctx.FailAt("keys", "a clip bone needs at least one key");
            return false;
        }
        bone.rotations.clear();
        float last = 0;
        for (size_t k = 0; k < bone.keys.size(); ++k) {
            const float t = bone.keys[k].time;
            if (!(t >= last && t <= 1)) {
                ctx.FailAt("keys/" + std::to_string(k) + "/time",
                           "key times must rise from 0 to 1 (got " + std::to_string(t) + ")");
                return false;
            }
            last = t;
            bone.rotations.push_back(Transform::EulerToQuat(bone.keys[k].rotation));
        }
    }
    return true;
}

glm::quat AnimationClip::Sample(const ClipBone& bone, float t) const {
    const auto& keys = bone.keys;
    const auto& rot = bone.rotations;
    if (rot.size() != keys.size() || rot.empty()) return glm::quat(1, 0, 0, 0);
    if (t <= keys.front().time) return rot.front();
    for (size_t k = 1; k < keys.size(); ++k) {
        if (t > keys[k].time) continue;
        const float span = keys[k].time - keys[k - 1].time;
        const float f = span > 0 ? (t - keys[k - 1].time) / span : 1.f;
        return glm::slerp(rot[k - 1], rot[k], f);
    }
    return rot.back();
}

SKY_RECORD(ClipKey) { type.Field("time", &ClipKey::time).Field("rotation", &ClipKey::rotation); }

SKY_RECORD(ClipBone) { type.Field("bone", &ClipBone::bone).Field("keys", &ClipBone::keys); }

SKY_REGISTER(AnimationClip, sky::Asset) { type.Field("bones", &AnimationClip::bones); }

}  // namespace sky
