/*
 * Checks what the Firebase and ByteBrew wrappers send and when they send it, by reading the
 * entries that services::AnalyticsLog records. The Firebase tests cover event names, button
 * handlers and the dependency check that switches collection on. The ByteBrew tests cover the
 * first launch, which is remembered in the Store, the session events and the revenue reports. A
 * fresh content folder and world are built for each case, and several tests switch a service on by
 * hand because its initializing component is not in their world.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "game/analytics/ByteBrewCustomEvents.h"
#include "game/analytics/FirebaseAnalytics.h"
#include "game/analytics/FirebaseEvent.h"
#include "game/analytics/InitializeByteBrew.h"
#include "game/analytics/InitializeFirebase.h"
#include "services/AnalyticsLog.h"
#include "services/FirebaseSdk.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// Names of the events recorded so far, with "!" before a rejected one.
std::vector<std::string> Recorded() {
    std::vector<std::string> names;
    // The log must exist when this is called. Rejected events are recorded too, so both kinds
    // appear here in the order they were logged.
    for (const auto& e : services::AnalyticsLog::TryGet()->Entries())
        names.push_back((e["sent"].get<bool>() ? "" : "!") + e["name"].get<std::string>());
    return names;
}

TEST(AnalyticsTest, LevelEventsAreNamedAsTheServiceExpectsAndTooLongOnesAreRejected) {
    const sky::test::ContentFolder content;
    sky::test::TestWorld world(content.Path());
    auto& fa = world.Make("Firebase").AddComponent<FirebaseAnalytics>();
    // No InitializeFirebase runs in this world, so the test turns collection on itself.
    services::FirebaseSdk::Get().SetAnalyticsCollectionEnabled(true);
    fa.LogLevelStartWithModeName(3, "easy");
    fa.LogLevelCompleteWithModeName(3, "easy");
    fa.LogLevelFail(3, "easy");
    // The level can be a number or a string, and the overloads build different names:
    // LogLevelComplete(12) gives "level_complete_level_number12", LogLevelComplete("7") gives
    // "level_complete_7".
    fa.LogLevelStart(12);
    fa.LogLevelComplete(12);
    fa.LogLevelComplete("7");
    fa.LogLevelFail("7");
    fa.LogLevelModeSelection("easy");
    fa.LogAdShowing("Rewarded");
    fa.LogEvent("shop_open", "tab", "hats");
    // The names are pinned letter by letter, uneven spelling included: "number3" after a completed
    // level, "number_3" after a failed one. The first name is one character over the limit: 40 up
    // to and including "level_number_", and the digit makes 41. A two-digit level would make it
    // longer still.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{
                              "!level_start_mode_name_easy_level_number_3", "level_complete_easy_level_number3",
                              "level_fail_easy_level_number_3", "level_start_12", "level_complete_level_number12",
                              "level_complete_7", "level_fail_7", "level_start_mode_name_easy", "ShowingAd_Rewarded",
                              "shop_open"}));
    EXPECT_EQ(services::AnalyticsLog::TryGet()->Entries()[0]["reason"], "event name is 41 characters long; at most 40");
}

TEST(AnalyticsTest, AButtonLogsItsEventOnEachClickOnlyWhileTheWrapperExists) {
    const sky::test::ContentFolder content;
    sky::test::TestWorld world(content.Path());
    services::FirebaseSdk::Get().SetAnalyticsCollectionEnabled(true);
    GameObject& go = world.Make("BtnShop");
    auto& button = go.AddComponent<Button>();
    auto& event = go.AddComponent<FirebaseEvent>();
    event.eventName = "shop_button";
    // Gives the components a frame to start before the first click.
    world.Frames(1);
    button.Click();
    EXPECT_TRUE(Recorded().empty()) << "no wrapper yet";
    GameObject& firebase = world.Make("Firebase");
    firebase.AddComponent<FirebaseAnalytics>();
    button.Click();
    // One event after two clicks: the click made before the wrapper existed is dropped, not kept
    // for later.
    EXPECT_EQ(Recorded(), std::vector<std::string>{"shop_button"});
}

TEST(AnalyticsTest, EachActivationAddsAHandlerUnlessTheFlagLetsDeactivationClearThem) {
    const sky::test::ContentFolder content;
    sky::test::TestWorld world(content.Path());
    services::FirebaseSdk::Get().SetAnalyticsCollectionEnabled(true);
    world.Make("Firebase").AddComponent<FirebaseAnalytics>();
    // The same steps run with onButtonClick off and on; the object names and event names tell the
    // two apart in the log.
    for (const bool flag : {false, true}) {
        GameObject& go = world.Make(flag ? "BtnFlagged" : "BtnPlain");
        auto& button = go.AddComponent<Button>();
        auto& event = go.AddComponent<FirebaseEvent>();
        event.eventName = flag ? "flagged" : "plain";
        event.onButtonClick = flag;
        // The component was added to an active object, so switching off and on again makes this
        // its second activation.
        go.SetActive(false);
        go.SetActive(true);
        world.Frames(1);
        button.Click();
    }
    // One click each: the plain button has gathered two handlers and logs twice, while the flagged
    // one lost its first handler on deactivation and logs once.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"plain", "plain", "flagged"}));
}

// A dependency status for the simulated service to answer with, and whether collection should be
// on afterwards.
struct StartCase {
    int status;
    bool collecting;
};

TEST(AnalyticsTest, CollectionGoesOnOnlyWhenEveryDependencyIsThere) {
    for (const StartCase c : {StartCase{0, true}, StartCase{6, false}}) {
        const sky::test::ContentFolder content{
            {"assets/FirebaseSimulation.json",
             R"({"type": "FirebaseSimulation", "answerSeconds": 0.1, "dependencyStatus": )" + std::to_string(c.status) + "}"}};
        sky::test::TestWorld world(content.Path());
        world.Make("Firebase").AddComponent<InitializeFirebase>();
        // The answer comes after 0.1 s, so by 0.5 s the component has acted on it.
        world.Rt().RunRealSeconds(0.5);
        services::FirebaseSdk& sdk = services::FirebaseSdk::Get();
        EXPECT_EQ(sdk.IsCollectionEnabled(), c.collecting);
        EXPECT_EQ(sdk.ReportsUncaughtExceptionsAsFatal(), c.collecting);
        // The error must appear in exactly the case where collection stays off; status 6 is the
        // one logged with this text.
        EXPECT_EQ(Log::Contains("Could not resolve all Firebase dependencies: UnavailableUpdaterequired"), !c.collecting);
    }
}

/// Starts the ByteBrew objects on a world and runs `seconds` of real time.
void StartByteBrew(sky::test::TestWorld& world, double seconds) {
    // Both components sit on one object and start together. The wrapper is needed for events:
    // InitializeByteBrew alone starts the service but sends none.
    GameObject& go = world.Make("ByteBrew");
    go.AddComponent<InitializeByteBrew>();
    go.AddComponent<ByteBrewCustomEvents>();
    world.Rt().RunRealSeconds(seconds);
}

TEST(AnalyticsTest, TheFirstRunReportsItsLaunchOnceThenEveryRunItsSessionAQuarterSecondIn) {
    const sky::test::ContentFolder content;
    sky::test::TestWorld world(content.Path());
    // The events are due a quarter second in: none at 0.2 s, both by 0.3 s. The launch comes
    // before the session start.
    StartByteBrew(world, 0.2);
    EXPECT_TRUE(Recorded().empty());
    world.Rt().RunRealSeconds(0.1);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"launch_first_time", "session_start"}));
    // The stored key is what makes the launch event a one-time matter, so it must be written along
    // with the first report.
    EXPECT_EQ(Store::Get().GetString("FirstSessionKeyByteBrew"), "true");
    // A later run on this device: the key is there.
    ByteBrewCustomEvents::Instance->LogFirstLaunchEvent();
    EXPECT_EQ(Recorded().size(), 2u);
    // Quitting adds the closing event to the end of the list.
    world.Rt().Quit();
    EXPECT_EQ(Recorded().back(), "session_end");
}

TEST(AnalyticsTest, WithoutTheWrapperTheServiceStartsAndNoEventIsSent) {
    const sky::test::ContentFolder content;
    sky::test::TestWorld world(content.Path());
    world.Make("ByteBrew").AddComponent<InitializeByteBrew>();
    world.Rt().RunRealSeconds(1);
    EXPECT_TRUE(services::ByteBrewSdk::Get().IsInitialized());
    EXPECT_TRUE(Recorded().empty());
    // The key stays unset, so a later run that has the wrapper would still report the first
    // launch.
    EXPECT_FALSE(Store::Get().HasKey("FirstSessionKeyByteBrew"));
}

TEST(AnalyticsTest, ALaterRunSendsOnlyItsSessionStart) {
    const sky::test::ContentFolder content;
    sky::test::TestWorld world(content.Path());
    // Stored before the ByteBrew objects exist, so they find it as they would on a device that has
    // run the game before.
    Store::Get().SetString("FirstSessionKeyByteBrew", "true");
    StartByteBrew(world, 0.3);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"session_start"});
}

TEST(AnalyticsTest, RevenueReportsPassMaxRevenueOnAndScaleAdmobMillionths) {
    const sky::test::ContentFolder content;
    sky::test::TestWorld world(content.Path());
    auto& events = world.Make("ByteBrew").AddComponent<ByteBrewCustomEvents>();
    // Started by hand, as no InitializeByteBrew is present. No frame runs in this test, so no
    // session event mixes with the two reports.
    services::ByteBrewSdk::Get().Initialize();
    // AdMob gives its revenue in millionths: 1500000 / 1000000 = 1.5. The report carries the ad
    // format in the "adProvider" field.
    events.ByteBrewRevenueReport_Admob({1500000, "USD"}, AdImpressionData("1234567890ABCDEF", AdFormat::MREC),
                                       services::ByteBrewAdTypes::Banner);
    events.ByteBrewRevenueReport_Max({"FEDCBA0987654321", "Some Network", "", 0.0123456789},
                                     services::ByteBrewAdTypes::Reward);
    // Entries come in call order: 0 is the AdMob report, 1 the MAX report.
    const auto& entries = services::AnalyticsLog::TryGet()->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_DOUBLE_EQ(entries[0]["params"]["revenue"].get<double>(), 1.5);
    EXPECT_EQ(entries[0]["params"]["adProvider"], "MREC");
    EXPECT_EQ(entries[0]["params"]["adUnitName"], "****");
    // MAX revenue is passed on unscaled, with its digits kept.
    EXPECT_DOUBLE_EQ(entries[1]["params"]["revenue"].get<double>(), 0.0123456789);
    EXPECT_EQ(entries[1]["params"]["adProvider"], "Some Network");
    EXPECT_EQ(entries[1]["params"]["adType"], "Reward");
    EXPECT_TRUE(Log::Contains("===>Admob===>adtype       Banner===>AdUnit       ****===> AdFormate   MREC===> AdRevenue   1.5"));
    EXPECT_TRUE(Log::Contains("===>MAX===>adtype            Reward===>AdProvider        Some Network"
                              "===>AdPlacement       ===>AdRevenue         0.0123456789"));
    // The unit id is masked in the log text as well as in the event's parameters.
    EXPECT_FALSE(Log::Contains("1234567890ABCDEF"));
}

}  // namespace
}  // namespace sky::game
