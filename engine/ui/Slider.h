#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky {

/// A value picked between `minValue` and `maxValue` (whole numbers only when `wholeNumbers`).
/// Every change of the value raises `onValueChanged` with the new value.
class Slider : public Component {
public:
    /// The value, always within the range.
    [[nodiscard]] float GetValue() const { return Constrain(value); }
    /// Sets the value (clamped, rounded for whole numbers); raises onValueChanged when it changes.
    void SetValue(float v);
    /// Sets the value without raising anything (for screens that load their state).
    void SetValueWithoutNotify(float v) { value = Constrain(v); }
    /// The value as a fraction 0..1 of the range.
    [[nodiscard]] float GetNormalizedValue() const;
    /// Sets the value from a fraction of the range, as SetValue does.
    void SetNormalizedValue(float t);
    /// The value clamped to the range and rounded when needed.
    [[nodiscard]] float Constrain(float v) const;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    /// Configured value; write it through SetValue so it stays in range and listeners hear of it.
    float value = 0;
    bool interactable = true;
    Event<float> onValueChanged;

protected:
    /// A configured value outside the range is brought into it.
    void Awake() override { value = Constrain(value); }
};

}  // namespace sky
