#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Color.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/ui/Sprite.h"

namespace sky {

/// How an image is drawn, stored as an integer: whole, or cut to its fill amount.
enum class ImageType { Simple = 0, Filled = 1 };
SKY_ENUM_RANGE(ImageType, Simple, Filled)
/// The direction a filled image grows in, stored as an integer.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
SKY_ENUM_RANGE(FillMethod, Horizontal, Radial360)

/// A picture in a layout rectangle, tinted by `color`. A filled image shows only the fraction
/// `fillAmount` (0..1) of itself, growing from `fillOrigin`: for Horizontal 0 left / 1 right, for
/// Vertical 0 bottom / 1 top, for Radial360 0 bottom, 1 right, 2 top, 3 left.
class Image : public Component {
public:
    /// The fill amount, always within 0..1.
    [[nodiscard]] float GetFillAmount() const;
    /// Sets the fill amount, clamped to 0..1.
    void SetFillAmount(float amount);

    Ref<Sprite> sprite;
    Color color = Color::White();
    /// Named so, not "type", which a component description uses for its type name.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Configured fill; write it through SetFillAmount so it stays within 0..1.
    float fillAmount = 1;
    /// The image catches pointers (and hides what lies beneath from them).
    bool raycastTarget = true;

protected:
    /// A configured fill outside 0..1 is clamped with a log line.
    void Awake() override;
};

}  // namespace sky
