/*
 * Keeps keys sorted by time and reads values between them as cubic Hermite segments. SetKeys sorts
 * and works out the slopes of smooth keys up front, so Evaluate has only to find the segment and
 * blend. The JSON readers turn arrays of numbers into keys and pass them through SetKeys, or copy
 * the curve held by a named CurveAsset.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>

#include "engine/animation/CurveAsset.h"

namespace sky {

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Stable, so keys with equal times keep their given order: two keys at one time make a step,
    // the first ending the left segment and the second starting the right one.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        if (!k.smooth || n < 2) {
            // A lone smooth key has no neighbour to take a slope from, so it is flat.
            if (k.smooth) k.inTangent = k.outTangent = 0;
            continue;
        }
        // Through the neighbours inside; one-sided at the ends.
        const Keyframe& a = keys[i == 0 ? 0 : i - 1];
        const Keyframe& b = keys[i + 1 == n ? n - 1 : i + 1];
        const float span = b.time - a.time;
        // Keys (0, 0), (1, 2), (3, 3) get slopes 2, 1 and 0.5. Neighbours at one and the same time
        // give 0 instead of a division by zero.
        k.inTangent = k.outTangent = span > 0 ? (b.value - a.value) / span : 0.f;
    }
    keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (!(time > keys_.front().time)) return keys_.front().value;  // also not-a-number
    if (time >= keys_.back().time) return keys_.back().value;
    // The two returns above leave a time strictly between the first and last key, so `next` is
    // neither begin nor end and the key before it exists.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Slopes are per unit of time, hence the factor span. Halfway through, both values weigh 0.5
    // and the slopes 0.125 and -0.125 times span.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

bool Codec<Keyframe>::Read(const nlohmann::json& j, Keyframe& out, LoadContext& ctx) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 4))
        return ctx.Fail("expected a key: [time, value] or [time, value, inTangent, outTangent]");
    double v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i) {
        LoadScope scope(ctx, i);
        if (!ReadNumber(j[i], DataLimits::kMaxNumber, v[i], ctx)) return false;
    }
    // Two numbers make a smooth key, whose zero slopes are placeholders until SetKeys replaces
    // them.
    out = Keyframe{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                   static_cast<float>(v[3]), j.size() == 2};
    return true;
}

nlohmann::json Codec<Keyframe>::Write(const Keyframe& key) {
    // The worked-out slopes are left out, so the key reads back as smooth and follows its
    // neighbours again.
    if (key.smooth) return nlohmann::json::array({key.time, key.value});
    return nlohmann::json::array({key.time, key.value, key.inTangent, key.outTangent});
}

bool Codec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx) {
    if (j.is_string()) {
        const TypeInfo* type = TypeRegistry::Get().Of<CurveAsset>();
        if (!type) return ctx.Fail("asset type CurveAsset is not registered");
        const auto name = j.get<std::string>();
        Asset* asset = ctx.LoadAsset(*type, name);
        if (!asset) return false;
        auto* curve = dynamic_cast<CurveAsset*>(asset);
        if (!curve) return ctx.Fail("asset \"" + name + "\" is not a CurveAsset");
        if (curve->keys.Empty()) return ctx.Fail("curve \"" + name + "\" has no keys");
        out = curve->keys;
        return true;
    }
    if (!j.is_array())
        return ctx.Fail("expected a curve: an array of keys [time, value(, inTangent, outTangent)] or a CurveAsset name");
    if (j.empty()) return ctx.Fail("a curve needs at least one key");
    std::vector<Keyframe> keys;
    if (!Codec<std::vector<Keyframe>>::Read(j, keys, ctx)) return false;
    out.SetKeys(std::move(keys));
    return true;
}

nlohmann::json Codec<AnimationCurve>::Write(const AnimationCurve& curve) {
    return Codec<std::vector<Keyframe>>::Write(curve.GetKeys());
}

}  // namespace sky
