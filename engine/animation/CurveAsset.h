#pragma once
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Asset.h"

namespace sky {

/// A curve shared by name: {"type": "CurveAsset", "keys": [[0, 0], [1, 1]]}. Fields of type
/// AnimationCurve take its name in place of inline keys.
class CurveAsset final : public Asset {
public:
    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;

    AnimationCurve keys;
};

}  // namespace sky
