/*
 * Checks how activating and deactivating objects with ShowBanner and ShowMrec turns into show and
 * hide calls on the MAX SDK. Call counts are taken just before the objects are switched, and no
 * frame runs in between, so the calls must come from the switching itself. A further test removes
 * the manager first and expects silence.
 */
#include <gtest/gtest.h>

#include "game/ads/AdsTestKit.h"
#include "game/ads/ShowBanner.h"
#include "game/ads/ShowMrec.h"

namespace sky::game {
namespace {

using test::AdsWorld;

TEST(ShowBannerTest, TwoBannersShareOneHideAndTheMrecFollowsItsObject) {
    AdsWorld w;
    GameObject& menu = w.world.Make("Menu");
    GameObject& hud = w.world.Make("Hud");
    // Inactive before the components are added, so that adding them asks for nothing and the
    // activations below make the first calls.
    menu.SetActive(false);
    hud.SetActive(false);
    menu.AddComponent<ShowBanner>();
    hud.AddComponent<ShowBanner>();
    const int shows = AdsWorld::Calls("MAX.ShowBanner()"), hides = AdsWorld::Calls("MAX.HideBanner()");
    menu.SetActive(true);
    hud.SetActive(true);
    EXPECT_EQ(AdsWorld::Calls("MAX.ShowBanner()"), shows + 2);
    hud.SetActive(false);
    EXPECT_EQ(AdsWorld::Calls("MAX.HideBanner()"), hides + 1) << "no count of banners: one hide hides it";

    GameObject& pause = w.world.Make("PauseScreen");
    pause.SetActive(false);
    auto& mrec = pause.AddComponent<ShowMrec>();
    const int mrecShows = AdsWorld::Calls("MAX.ShowMRec()"), mrecHides = AdsWorld::Calls("MAX.HideMRec()");
    pause.SetActive(true);
    // An explicit hide is not remembered: the deactivation that follows hides once more, which
    // makes two hides for one show.
    mrec.HideMrecAd();
    pause.SetActive(false);
    EXPECT_EQ(AdsWorld::Calls("MAX.ShowMRec()"), mrecShows + 1);
    EXPECT_EQ(AdsWorld::Calls("MAX.HideMRec()"), mrecHides + 2);
}

TEST(ShowBannerTest, DeactivatingAfterTheManagerIsGoneDoesNothing) {
    AdsWorld w;
    GameObject& menu = w.world.Make("Menu");
    menu.AddComponent<ShowBanner>();
    menu.AddComponent<ShowMrec>();
    w.world.Frames(1);
    Destroy(&w.manager->GetGameObject());
    // Lets the destruction take effect before the count is taken.
    w.world.Frames(1);
    const size_t calls = services::AdCallLog::Entries().size();
    menu.SetActive(false);
    EXPECT_EQ(services::AdCallLog::Entries().size(), calls);
}

}  // namespace
}  // namespace sky::game
