/*
 * Connects a UI button to the shop: Awake finds both, OnEnable and OnDisable add and remove the
 * click listener, and a click passes on the index that the shop set with SetButtonId.
 */
#include "game/frontend/ShopButton.h"

#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "game/frontend/ShopController.h"

namespace sky::game {

void ShopButton::Validate(LoadContext& ctx) {
    if (!btnShop && !GetComponent<Button>()) ctx.FailAt("btnShop", "a shop button needs a Button on its object");
}

void ShopButton::Awake() {
    if (!btnShop) btnShop = GetComponent<Button>();
    // Assigned unconditionally, so the parent lookup replaces a configured shop, whereas a
    // configured `btnShop` is kept.
    shopCtrl = GetComponentInParent<ShopController>();
}

void ShopButton::OnEnable() {
    // The flag keeps a second enable from adding another listener, which would report one click
    // twice and lose the first listener's id.
    if (!btnShop || listening_) return;
    listener_ = btnShop->onClick.AddListener([this] { OnClicked(); });
    listening_ = true;
}

void ShopButton::OnDisable() {
    if (btnShop && listening_) btnShop->onClick.RemoveListener(listener_);
    listening_ = false;
}

void ShopButton::OnClicked() {
    if (shopCtrl) shopCtrl->ShopButtonClicked(buttonId_);
}

SKY_REGISTER(ShopButton, sky::Component) {
    type.Field("locked", &ShopButton::locked)
        .Field("selected", &ShopButton::selected)
        .Field("imgIcon", &ShopButton::imgIcon)
        .Field("pricing", &ShopButton::pricing)
        .Field("coin", &ShopButton::coin)
        .Field("watchAd", &ShopButton::watchAd)
        .Field("txtPrice", &ShopButton::txtPrice)
        .Field("btnShop", &ShopButton::btnShop)
        .Field("shopCtrl", &ShopButton::shopCtrl)
        .ReadOnly("ButtonId", &ShopButton::GetButtonId);
}

}  // namespace sky::game
