/*
 * Checks that an active object with HideBanner keeps the AdMob banner off the screen without
 * stopping it from loading, and that the banner comes back once the object is deactivated. The
 * tests look for the "MobileAdsBanner" object to see what is visible and count recorded SDK calls
 * to see what was asked for.
 */
#include "game/ads/HideBanner.h"

#include <gtest/gtest.h>

#include "game/ads/AdsTestKit.h"

namespace sky::game {
namespace {

using test::AdsWorld;

TEST(HideBannerTest, NoBannerShowsWhileTheObjectIsActiveAndTheScreensAfterItHaveOne) {
    AdsWorld w;
    GameObject& boot = w.world.Make("BootScreen");
    boot.AddComponent<HideBanner>();
    w.Real(2);
    EXPECT_TRUE(w.admob->HasBannerView());
    EXPECT_EQ(GameObject::Find("MobileAdsBanner"), nullptr) << "loaded, but kept off the screen";
    // A banner requested again while the object is up (as after its full-screen close) stays off too.
    w.admob->ShowBanner();
    w.Real(2);
    EXPECT_EQ(GameObject::Find("MobileAdsBanner"), nullptr);

    boot.SetActive(false);
    w.Real(2);
    EXPECT_NE(GameObject::Find("MobileAdsBanner"), nullptr) << "requested again once the object goes";
    // Counted after the deactivation, so that the hides made while the object was active do not
    // matter.
    const int hides = AdsWorld::Calls("MobileAds.BannerView.Hide(****)");
    w.Real(1);
    EXPECT_EQ(AdsWorld::Calls("MobileAds.BannerView.Hide(****)"), hides)
        << "an inactive object hides nothing";
}

TEST(HideBannerTest, WithoutAnAdsManagerOrABannerItDoesNothing) {
    // The last argument turns the AdMob banner off, so there is no view to hide; the manager
    // itself is present.
    AdsWorld w("", "", 60, false);
    GameObject& boot = w.world.Make("BootScreen");
    boot.AddComponent<HideBanner>();
    w.Real(1);
    // Taken after a second, when start-up and loading have made their calls, so the deactivation
    // alone could change the count.
    const size_t calls = services::AdCallLog::Entries().size();
    boot.SetActive(false);
    EXPECT_EQ(services::AdCallLog::Entries().size(), calls) << "nothing was hidden, so nothing is asked back";
    EXPECT_FALSE(w.admob->HasBannerView());
}

}  // namespace
}  // namespace sky::game
