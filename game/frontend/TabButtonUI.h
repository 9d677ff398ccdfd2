#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace sky::game {

/// One button of a tab strip: its button, its picture and its place in the row.
class TabButtonUI final : public Component {
public:
    Ref<Button> uiButton;
    Ref<Image> uiImage;
    /// Its rectangle in the strip's row or column.
    Ref<UIRect> uiLayoutElement;

protected:
    /// Unset parts are taken from the button's own object.
    void Awake() override;
};

}  // namespace sky::game
