/*
 * Checks how AutoQualitySetting turns a device's memory sizes into quality settings. A
 * DeviceProfile supplies the sizes, either from its own overrides or, where these are absent, from
 * SystemInfo and a fallback. The component applies its choice within the first frame after it is
 * added, so the profile and SystemInfo must be prepared before that. QualitySettings and
 * SystemInfo are global, which is why the tests set or restore the values they depend on.
 */
#include <gtest/gtest.h>

#include "engine/core/QualitySettings.h"
#include "engine/core/SystemInfo.h"
#include "game/frontend/AutoQualitySetting.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

struct MemoryCase {
    int system;
    int graphics;  // 0: the driver says nothing, so the profile's fallback counts
    int fallback;
    int textureLimit;
    bool highEnd;
};

class AutoQualitySettingTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(AutoQualitySettingTest, MemorySizesPickTheTextureLimitAndTheHighEndSettings) {
    const MemoryCase c = GetParam();
    test::TestWorld world;
    auto* profile = world.Load<DeviceProfile>("DeviceProfile");
    ASSERT_NE(profile, nullptr);
    profile->systemMemorySize = c.system;
    profile->graphicsMemorySize = c.graphics;
    profile->graphicsMemoryFallback = c.fallback;
    // Clears the device's own graphics size, so a case with graphics 0 has nothing but the
    // fallback to go by.
    SystemInfo::SetGraphicsMemorySize(0);
    // Settings the component must leave alone on a smaller device.
    QualitySettings::SetVSyncCount(0);
    // 4 differs from the high-end value 2, just as VSync 0 differs from 1, so an untouched setting
    // can be told from an applied one.
    QualitySettings::SetSkinWeights(4);
    world.Make("Device").AddComponent<AutoQualitySetting>();
    world.Frames(1);
    EXPECT_EQ(QualitySettings::GetGlobalTextureMipmapLimit(), c.textureLimit);
    EXPECT_EQ(QualitySettings::GetVSyncCount(), c.highEnd ? 1 : 0);
    EXPECT_EQ(QualitySettings::GetSkinWeights(), c.highEnd ? 2 : 4);
}

// The cases sit on both sides of each limit. System memory below 1500 gives texture limit 2, from
// 1500 to 2499 gives 1, and from 2500 on gives 0. The high-end settings need more than 3200 of
// system memory and more than 900 of graphics memory, so 3200 with 901 fails and 3201 with 901
// passes. The last two cases reach the same graphics limit through the fallback.
INSTANTIATE_TEST_SUITE_P(
    Devices, AutoQualitySettingTest,
    ::testing::Values(MemoryCase{1499, 4000, 1024, 2, false}, MemoryCase{1500, 4000, 1024, 1, false},
                      MemoryCase{2499, 4000, 1024, 1, false}, MemoryCase{2500, 4000, 1024, 0, false},
                      MemoryCase{3200, 901, 1024, 0, false}, MemoryCase{3201, 900, 1024, 0, false},
                      MemoryCase{3201, 901, 1024, 0, true}, MemoryCase{3201, 0, 901, 0, true},
                      MemoryCase{3201, 0, 900, 0, false}));

TEST(AutoQualitySettingDeviceTest, AHandheldDeviceDecidesByThePhoneProfile) {
    test::TestWorld world;
    auto* desktop = world.Load<DeviceProfile>("DeviceProfile");
    auto* phone = world.Load<DeviceProfile>("PhoneProfile");
    ASSERT_TRUE(desktop && phone);
    desktop->systemMemorySize = 8000;
    phone->systemMemorySize = 1400;
    for (const bool handheld : {false, true}) {
        SCOPED_TRACE(handheld ? "handheld" : "desktop");
        SystemInfo::SetHandheld(handheld);
        auto& quality = world.Make("Device").AddComponent<AutoQualitySetting>();
        quality.profile = desktop;  // as the boot scene configures it
        world.Frames(1);
        // The desktop profile's 8000 gives limit 0. On a handheld the phone profile's 1400 falls
        // below 1500 and gives 2, although the component was handed the desktop profile.
        EXPECT_EQ(QualitySettings::GetGlobalTextureMipmapLimit(), handheld ? 2 : 0);
    }
    // The flag is static and would otherwise carry over into later tests in the same process.
    SystemInfo::SetHandheld(false);
}

TEST(AutoQualitySettingDeviceTest, WithoutOverridesTheDevicesOwnMemoryDecides) {
    test::TestWorld world;
    EXPECT_GT(SystemInfo::GetSystemMemorySize(), 0) << "the platform reports this machine's memory";
    auto* profile = world.Load<DeviceProfile>("DeviceProfile");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->SystemMemory(), SystemInfo::GetSystemMemorySize());
    SystemInfo::SetGraphicsMemorySize(0);
    EXPECT_EQ(profile->GraphicsMemory(), profile->graphicsMemoryFallback);
    SystemInfo::SetGraphicsMemorySize(2048);
    EXPECT_EQ(profile->GraphicsMemory(), 2048);
    SystemInfo::SetGraphicsMemorySize(0);
}

}  // namespace
}  // namespace sky::game
