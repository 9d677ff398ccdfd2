#pragma once

#include "engine/foundation/EnumBounds.h"

namespace sky {

/// Easing curves for tweens and movers: map progress t in [0, 1] to eased progress.
enum class Ease { Linear = 0, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack, InOutSine };
SKY_ENUM_RANGE(Ease, Linear, InOutSine)

/// Eased progress; t is clamped to [0, 1].
[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace sky
