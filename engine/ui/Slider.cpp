/*
 * Keeps a slider's value within its limits and tells listeners when it changes. Normalized writes
 * are turned into plain values and pass through the same path.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"

namespace sky {

float Slider::Constrain(float v) const {
    // Sorted because the limits may be given in reverse, and std::clamp requires low before high.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float next = Constrain(v);
    if (next == GetValue()) {
        // Stored without an event, so a raw field that differs from the reported value is still
        // brought into line.
        value = next;
        return;
    }
    // Stored before the event, so listeners that read the slider see the new value.
    value = next;
    onValueChanged.Invoke(next);
}

float Slider::GetNormalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed limits work as well: from 10 down to 0, a value of 8 gives -2 / -10 = 0.2.
    return (GetValue() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * t);
}

SKY_REGISTER(Slider, sky::Component) {
    type.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue)
        .ReadOnly("normalizedValue", &Slider::GetNormalizedValue);
}

}  // namespace sky
