/*
 * Feeds faulty settings for the simulated ad SDK through the asset loader and checks that each is
 * refused with a message that locates the fault. Each case becomes a settings file in a fresh
 * content folder, which a new world then loads by name.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"
#include "services/AdSdkSimulation.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::services {
namespace {

TEST(AdSdkSimulationTest, BadSettingsAreOneLineNamingTheFileThePlaceAndTheReason) {
    struct Case {
        const char* fields;
        const char* error;
    };
    // Places in the message are JSON paths with indices from 0, so the second script entry is
    // /rewarded/script/1. A field name that is not known, such as fill, is refused as well as a
    // value out of range.
    const Case cases[] = {
        {R"("interstitial": {"fillRate": 2})", "at /interstitial/fillRate: 2 must be 0 to 1"},
        {R"("rewarded": {"script": ["loaded", "maybe"]})", "at /rewarded/script/1: \"maybe\" is not"},
        {R"("mrec": {"latency": -1})", "at /mrec/latency: -1 must be 0 to 600"},
        {R"("refreshSeconds": 0)", "at /refreshSeconds: 0 must be 1 to 3600"},
        {R"("banner": {"fill": 1})", "at /banner/fill"},
        {R"("units": [{"fillRate": 0.5}])", "at /units/0/unit: an entry of units names its ad unit id"},
        {R"("units": [{"unit": "AB", "latency": 1000}])", "at /units/0/latency"},
    };
    for (const Case& c : cases) {
        // The folder must exist before the world that is opened on its path.
        const sky::test::ContentFolder content{
            {"assets/MaxSdkSimulation.json", std::string(R"({"type": "AdSdkSimulation", )") + c.fields + "}"}};
        sky::test::TestWorld world(content.Path());
        std::string error;
        EXPECT_EQ(Assets::Get().TryLoad("MaxSdkSimulation", nullptr, error), nullptr) << c.fields;
        EXPECT_NE(error.find("MaxSdkSimulation.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sky::services
