#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Codec.h"

namespace sky {

/// One key of a curve: a value at a time and the slopes on either side of it.
struct Keyframe {
    float time = 0;
    float value = 0;
    /// Slope arriving at the key (value per unit of time).
    float inTangent = 0;
    /// Slope leaving the key.
    float outTangent = 0;
    /// The slopes follow the neighbouring keys (worked out by the curve) instead of being given.
    bool smooth = false;
};

/// A value over time drawn through keys (easing, rope shapes, strengths over a distance). In
/// files a curve is written inline as an array of keys, each [time, value] (slopes smoothed
/// through the neighbours) or [time, value, inTangent, outTangent], or as the name of a
/// CurveAsset; either way it needs at least one key.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// A curve through `keys` (any order; they are sorted by time).
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    /// Replaces the keys: sorted by time, slopes of smooth keys worked out.
    void SetKeys(std::vector<Keyframe> keys);
    [[nodiscard]] const std::vector<Keyframe>& GetKeys() const { return keys_; }
    [[nodiscard]] bool Empty() const { return keys_.empty(); }
    /// Time of the last key (0 without keys).
    [[nodiscard]] float MaxTime() const { return keys_.empty() ? 0.f : keys_.back().time; }
    /// The value at `time`: the first or last key's value outside the keys, a cubic Hermite
    /// segment between two keys; 0 for a curve without keys.
    [[nodiscard]] float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

template <>
struct Codec<Keyframe> {
    static bool Read(const nlohmann::json& j, Keyframe& out, LoadContext& ctx);
    static nlohmann::json Write(const Keyframe& key);
    static std::string Name() { return "key"; }
};

template <>
struct Codec<AnimationCurve> {
    static bool Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx);
    static nlohmann::json Write(const AnimationCurve& curve);
    static std::string Name() { return "curve"; }
};

}  // namespace sky
