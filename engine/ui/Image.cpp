/*
 * Keeps an image's fill fraction within 0..1 at three points: when it is set, when it is read and
 * when the component awakes. Reading clamps too because the field is public and can be written
 * directly.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {
// NaN needs its own case, since std::clamp would return it unchanged; it counts as an empty fill.
float Clamp01(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
}  // namespace

float Image::GetFillAmount() const {
    return Clamp01(fillAmount);
}

void Image::SetFillAmount(float amount) {
    fillAmount = Clamp01(amount);
}

void Image::Awake() {
    // NaN never equals anything, so it fails this test and is logged and replaced like an
    // out-of-range number.
    if (fillAmount == Clamp01(fillAmount)) return;
    Log::Warning("Image \"{}\": fillAmount {} clamped to {}", GetGameObject().GetPath(), fillAmount,
                 Clamp01(fillAmount));
    fillAmount = Clamp01(fillAmount);
}

SKY_REGISTER(Image, sky::Component) {
    type.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Field("raycastTarget", &Image::raycastTarget)
        .Op("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace sky
