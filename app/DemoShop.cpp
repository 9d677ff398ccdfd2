/*
 * Walks through the shop one timed step at a time, each Update doing at most one step. A step
 * clicks a button by its path, reports to the timeline and picks the next step through Go, which
 * restarts the wait. Tab and Part alternate until a part is clicked or the tabs run out; both ways
 * end in Close and then Done.
 */
#include "app/DemoShop.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>

#include "app/DemoPilot.h"
#include "app/DemoTimeline.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalValue.h"
#include "game/frontend/ShopButton.h"

namespace sky {
namespace {

// A player looks at each screen of the shop this long before the next click.
constexpr double kLook = 0.75;
// The tabs tried for a part to buy, in order.
constexpr const char* kTabs[] = {"Hats", "Skins", "Glasses"};

bool Shown(const Ref<GameObject>& object) {
    return object && object->IsActiveInHierarchy();
}

/// The number a price label shows, or -1.
int Price(const Ref<Text>& label) {
    // from_chars leaves value untouched when the text does not start with a number, so such a
    // label gives -1 as well, and ClickPart passes it over.
    if (!label) return -1;
    int value = -1;
    const std::string& text = label->text;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

void DemoShop::Go(Step step) {
    step_ = step;
    stepStart_ = Time::GameTime();
}

bool DemoShop::ClickPart() {
    game::ShopButton* best = nullptr;
    int bestPrice = std::numeric_limits<int>::max();
    const int coins = game::GlobalValue::GetCurrentAmount();
    for (game::ShopButton* button : GameObject::FindObjectsOfType<game::ShopButton>()) {
        // A locked part with the coin badge, its price within the balance.
        if (!Shown(button->locked) || !Shown(button->coin) || !button->btnShop) continue;
        const int price = Price(button->txtPrice);
        // With 500 coins and prices of 700, 300 and 200, the 200 part wins. The strict comparison
        // keeps the first one found when prices are equal.
        if (price > 0 && price <= coins && price < bestPrice) {
            best = button;
            bestPrice = price;
        }
    }
    // price_ and part_ are set only after the click is taken, so the Buy step reports the part
    // that was really clicked.
    if (!best || !best->btnShop->Click()) return false;
    price_ = bestPrice;
    part_ = best->GetGameObject().GetName();
    timeline_.Say(fmt::format("shop: {} costs {} coins, locked: clicked", part_, price_));
    return true;
}

bool DemoShop::Update() {
    // The negative start marks a visit not yet begun: the first wait counts from the first Update,
    // not from construction.
    if (stepStart_ < 0) stepStart_ = Time::GameTime();
    if (Time::GameTime() - stepStart_ < kLook) return false;
    switch (step_) {
        case Step::Open:
            if (!DemoPilot::Click("MenuCanvas/ShopSlot/Open")) {
                timeline_.Say("shop: no shop button in the menu");
                Go(Step::Done);
                break;
            }
            timeline_.Say("shop: opens");
            Go(Step::Tab);
            break;
        case Step::Tab:
            if (DemoPilot::Click(fmt::format("Shop/Screen/Parts/Tabs/Buttons/{}", kTabs[tab_]).c_str()))
                timeline_.Say(fmt::format("shop: the {} tab", kTabs[tab_]));
            Go(Step::Part);
            break;
        case Step::Part:
            if (ClickPart()) {
                // Read before the Buy step, so its line can show the balance on both sides of the
                // purchase.
                coinsBefore_ = game::GlobalValue::GetCurrentAmount();
                Go(Step::Buy);
            } else if (++tab_ < static_cast<int>(std::size(kTabs))) {
                Go(Step::Tab);
            } else {
                timeline_.Say("shop: nothing the coins pay for");
                Go(Step::Close);
            }
            break;
        case Step::Buy:
            if (DemoPilot::Click("Shop/Screen/BuyItem/Coin/Buy"))
                timeline_.Say(fmt::format("shop: bought the {} for {}: coins {} -> {}", part_, price_,
                                          coinsBefore_, game::GlobalValue::GetCurrentAmount()));
            else
                timeline_.Say("shop: no purchase panel");
            Go(Step::Close);
            break;
        case Step::Close:
            if (DemoPilot::Click("Shop/Screen/Close")) timeline_.Say("shop: closes");
            Go(Step::Done);
            break;
        // Reached one wait after the step that led here, since that step itself still returned
        // false.
        case Step::Done:
            return true;
    }
    return false;
}

}  // namespace sky
