/*
 * Turns each bone's Euler keys into quaternions and slerp segments at load, so that sampling a
 * pose takes only a short key search and one blend. Prepare derives the rotations and segments
 * from the keys, and Sample reads all three by matching index, so keys edited later need Prepare
 * again. Sampling leaves the clip unchanged: the search position lives in the caller's cursor.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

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
            // Written as a negation so that a not-a-number time fails too. Equal times pass: keys
            // at 0.5 and 0.5 make the pose jump there.
            if (!(t >= last && t <= 1)) {
                ctx.FailAt("keys/" + std::to_string(k) + "/time",
                           "key times must rise from 0 to 1 (got " + std::to_string(t) + ")");
                return false;
            }
            last = t;
            bone.rotations.push_back(Transform::EulerToQuat(bone.keys[k].rotation));
        }
        bone.segments.clear();
        for (size_t k = 1; k < bone.rotations.size(); ++k) {
            // As glm::slerp does it: the short way round, linear where the ends nearly meet.
            ClipSegment seg;
            seg.to = bone.rotations[k];
            float cosTheta = glm::dot(bone.rotations[k - 1], seg.to);
            // A quaternion and its negative are the same rotation. A dot of -0.9 becomes 0.9, so
            // the segment turns about 26 degrees on the sphere instead of 154.
            if (cosTheta < 0) {
                seg.to = -seg.to;
                cosTheta = -cosTheta;
            }
            // Also keeps acos from an argument rounded above 1, and Sample from dividing by a sine
            // near zero.
            seg.linear = cosTheta > 1 - glm::epsilon<float>();
            if (!seg.linear) {
                seg.angle = std::acos(cosTheta);
                seg.sinAngle = std::sin(seg.angle);
            }
            bone.segments.push_back(seg);
        }
    }
    return true;
}

glm::quat AnimationClip::Sample(const ClipBone& bone, float t, uint32_t& cursor) {
    const auto& keys = bone.keys;
    const auto& rot = bone.rotations;
    const size_t n = keys.size();
    // Identity for a bone not prepared; one without keys stops here as well, since 0 + 1 is not 0.
    if (rot.size() != n || bone.segments.size() + 1 != n) return glm::quat(1, 0, 0, 0);
    if (t <= keys.front().time || n == 1) return rot.front();
    // The first key at or after `t`, found from the last one used (not-a-number ends at key 1).
    size_t k = std::clamp<size_t>(cursor, 1, n - 1);
    // Steps back when time has wrapped or reversed. With keys at 0, 0.5 and 1, cursor 2 and t =
    // 0.2, k drops to 1 and f becomes 0.4.
    while (k > 1 && !(t > keys[k - 1].time))
        --k;
    while (k < n && t > keys[k].time)
        ++k;
    if (k == n) {
        cursor = static_cast<uint32_t>(n - 1);
        return rot.back();
    }
    cursor = static_cast<uint32_t>(k);
    const float span = keys[k].time - keys[k - 1].time;
    const float f = span > 0 ? (t - keys[k - 1].time) / span : 1.f;
    // glm::slerp(rot[k - 1], rot[k], f) with its set-up done on load, to the same bits.
    const glm::quat& x = rot[k - 1];
    const ClipSegment& s = bone.segments[k - 1];
    const glm::quat& z = s.to;
    if (s.linear)
        return glm::quat(glm::mix(x.w, z.w, f), glm::mix(x.x, z.x, f), glm::mix(x.y, z.y, f), glm::mix(x.z, z.z, f));
    return (std::sin((1.f - f) * s.angle) * x + std::sin(f * s.angle) * z) / s.sinAngle;
}

SKY_RECORD(ClipKey) { type.Field("time", &ClipKey::time).Field("rotation", &ClipKey::rotation); }

SKY_RECORD(ClipBone) { type.Field("bone", &ClipBone::bone).Field("keys", &ClipBone::keys); }

SKY_REGISTER(AnimationClip, sky::Asset) { type.Field("bones", &AnimationClip::bones); }

}  // namespace sky
