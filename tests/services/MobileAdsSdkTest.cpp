/*
 * Drives the ad SDK inside a headless test world and checks what a caller can observe: visibility,
 * paid and closed callbacks, rewards and heap use. Each test opens its world first, requests ads,
 * and runs a second so the loads can finish before it asserts on them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "services/BannerView.h"
#include "services/FullScreenAd.h"
#include "services/MobileAdsSdk.h"
#include "support/AllocationCount.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::services {
namespace {

TEST(MobileAdsSdkTest, ALoadedViewShowsItselfButAHiddenOneStaysHidden) {
    const test::ContentFolder content;
    test::TestWorld world(content.Path());
    MobileAdsSdk& sdk = MobileAdsSdk::Get();
    auto banner = sdk.CreateBannerView("B0", AdSize::Banner, AdPosition::TopRight);
    auto mrec = sdk.CreateBannerView("M0", AdSize::MediumRectangle, 15, 74);
    std::vector<int64_t> paid;
    mrec->OnAdPaid.Add([&](const AdValue& v) { paid.push_back(v.Value); });
    banner->LoadAd({});
    mrec->LoadAd({});
    // Hide comes after the request but before the world runs, so finishing the load must not undo
    // it.
    mrec->Hide();
    world.Rt().RunRealSeconds(1);
    EXPECT_TRUE(banner->IsVisible());
    ASSERT_NE(GameObject::Find("MobileAdsBanner"), nullptr);
    EXPECT_TRUE(mrec->IsLoaded());
    EXPECT_FALSE(mrec->IsVisible());
    EXPECT_TRUE(paid.empty()) << "no impression while hidden";
    mrec->Show();
    // No frame runs between Show and this check, so the single paid event has to come from within
    // the call.
    EXPECT_EQ(paid, std::vector<int64_t>{2000});
    banner->Destroy();
    world.Frames(1);
    EXPECT_EQ(GameObject::Find("MobileAdsBanner"), nullptr);
}

TEST(MobileAdsSdkTest, ShownBannerViewsTickWithoutAllocating) {
    // Views tick every frame towards their next impression, reading the simulator's settings:
    // that must not cost the heap.
    const test::ContentFolder content{
        {"assets/MobileAdsSimulation.json", R"({"type": "AdSdkSimulation", "refreshSeconds": 20})"}};
    test::TestWorld world(content.Path());
    MobileAdsSdk& sdk = MobileAdsSdk::Get();
    auto banner = sdk.CreateBannerView("B0", AdSize::Banner, AdPosition::Top);
    auto mrec = sdk.CreateBannerView("M0", AdSize::MediumRectangle, AdPosition::Center);
    banner->LoadAd({});
    mrec->LoadAd({});
    // The loads finish and both views are confirmed visible before counting starts, so only steady
    // ticking is measured.
    world.Rt().RunRealSeconds(1);
    ASSERT_TRUE(banner->IsVisible());
    ASSERT_TRUE(mrec->IsVisible());
    // At the default 60 fps this is one second, so with the loading second about 2 of the
    // configured 20 seconds pass.
    EXPECT_EQ(test::AllocationsDuring([&] { world.Frames(60); }), 0);
}

TEST(MobileAdsSdkTest, ARewardedAdRewardsOnlyWhenWatchedToTheEnd) {
    const test::ContentFolder content;
    test::TestWorld world(content.Path());
    MobileAdsSdk& sdk = MobileAdsSdk::Get();
    std::vector<std::shared_ptr<FullScreenAd>> ads;
    for (int i = 0; i < 2; ++i)
        sdk.LoadRewardedAd("R0", {}, [&](std::shared_ptr<FullScreenAd> ad, const AdError*) { ads.push_back(ad); });
    world.Rt().RunRealSeconds(1);
    ASSERT_EQ(ads.size(), 2u);
    int rewards = 0, closed = 0;
    for (auto& ad : ads) ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
    ads[0]->Show([&](Reward) { ++rewards; });
    // Showing spends the ad at once: it cannot be shown again even while it is still running.
    EXPECT_FALSE(ads[0]->CanShowAd());
    world.Rt().RunRealSeconds(2);
    // Closing after 2 seconds cuts the ad short, which must raise the closed event but no reward.
    sdk.CloseFullScreenAd();
    world.Frames(1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closed, 1);
    ads[1]->Show([&](Reward) { ++rewards; });
    // Nothing closes this ad by hand. Within 5.1 seconds it must both grant the reward and close
    // itself, taking closed from 1 to 2.
    world.Rt().RunRealSeconds(5.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace sky::services
