#pragma once
#include <string>

namespace sky {

class DemoTimeline;

/// The demo's visit to the menu's character shop, with a player's clicks on the screen's buttons:
/// opens it, goes through the part tabs (Hats, then Skins, then Glasses) for the cheapest locked
/// part priced in coins that the balance pays for, clicks it, buys it on the purchase panel and
/// closes the shop. Each click waits a moment after the one before, as a player reads the screen.
class DemoShop {
public:
    explicit DemoShop(DemoTimeline& timeline) : timeline_(timeline) {}

    /// One frame of the visit; true once the shop is closed again (or could not be used).
    bool Update();

private:
    enum class Step { Open, Tab, Part, Buy, Close, Done };

    void Go(Step step);
    /// Clicks the cheapest affordable coin part of the tab on screen; false when it has none.
    bool ClickPart();

    DemoTimeline& timeline_;
    Step step_ = Step::Open;
    double stepStart_ = -1;
    int tab_ = 0;
    int price_ = 0;
    int coinsBefore_ = 0;
    std::string part_;
};

}  // namespace sky
