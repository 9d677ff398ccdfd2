#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky::game {

class ShopController;

/// One generated button of the shop's part grid: its badges show whether the part is locked, chosen
/// and how it is paid; a click hands its part's index to the shop.
class ShopButton final : public Component {
public:
    /// Configured: the lock badge, shown while the part is not owned.
    Ref<GameObject> locked;
    /// Configured: the marker of the chosen part.
    Ref<GameObject> selected;
    /// Configured: the part's picture, shown when the part has one.
    Ref<Image> imgIcon;
    /// Configured: the price group, shown while the part is not owned.
    Ref<GameObject> pricing;
    /// Configured: the coin-price badge.
    Ref<GameObject> coin;
    /// Configured: the video-price badge.
    Ref<GameObject> watchAd;
    /// Configured: the price.
    Ref<Text> txtPrice;
    /// The button on the same object, found at creation.
    Ref<Button> btnShop;
    /// The shop among the parents, found at creation.
    Ref<ShopController> shopCtrl;

    /// The part's index in its category.
    [[nodiscard]] int GetButtonId() const { return buttonId_; }
    void SetButtonId(int id) { buttonId_ = id; }
    /// Checks the configured values read from a file: a button to click, on its object or set.
    void Validate(LoadContext& ctx) override;

protected:
    void Awake() override;
    /// Registers the click handler on the button.
    void OnEnable() override;
    /// Removes the click handler again.
    void OnDisable() override;

private:
    void OnClicked();

    int buttonId_ = 0;
    Event<>::ListenerId listener_ = 0;
    bool listening_ = false;
};

}  // namespace sky::game
