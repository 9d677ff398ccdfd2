/*
 * Registers a curve as an asset of its own and reports one without keys.
 */
#include "engine/animation/CurveAsset.h"

#include "engine/core/Register.h"

namespace sky {

void CurveAsset::Validate(LoadContext& ctx) {
    if (keys.Empty()) ctx.FailAt("keys", "a curve needs at least one key");
}

SKY_REGISTER(CurveAsset, sky::Asset) { type.Field("keys", &CurveAsset::keys); }

}  // namespace sky
