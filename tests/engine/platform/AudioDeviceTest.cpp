/*
 * Opens the audio device once with a driver name SDL does not know and once with SDL's dummy
 * driver, which needs no sound hardware. The working device is handed to the audio system, which
 * then plays a short sound to its end.
 */
#include "engine/platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// Points SDL at one audio driver for the test's length.
class DriverScope {
public:
    explicit DriverScope(const char* driver) {
        // Copied at once, because the pointer from getenv may no longer be valid after setenv.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // Puts the earlier value back, or removes the variable when none was saved, so later tests see
    // the environment they started with.
    ~DriverScope() {
        if (previous_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
    }

private:
    std::string previous_;
};

TEST(AudioDeviceTest, StartingTheDeviceWorksOrFailsWithOneLine) {
    test::TestWorld world;
    {
        DriverScope driver("no-such-driver");
        // Cleared first, so the count below covers only what Open logs.
        Log::ClearCaptured();
        EXPECT_EQ(AudioDevice::Open(), nullptr);
        EXPECT_EQ(Log::Captured().size(), 1u);
    }
    {
        DriverScope driver("dummy");
        std::unique_ptr<AudioDevice> device = AudioDevice::Open();
        ASSERT_NE(device, nullptr);
        AudioSystem::Get().SetOutput(std::move(device));
        EXPECT_TRUE(AudioSystem::Get().HasOutput());
        // Frames hand the voices over to the device's thread while it runs.
        AudioClip beep("Beep");
        beep.length = 0.1f;
        beep.tone.frequency = 440;
        AudioSource& source = world.Make("Speaker").AddComponent<AudioSource>();
        source.PlayOneShot(&beep);
        world.Frames(3);
        EXPECT_EQ(AudioSystem::Get().GetVoiceCount(), 1);
        world.Frames(5);
        // The 0.1 s beep must have ended by itself, before the output is taken away.
        EXPECT_EQ(AudioSystem::Get().GetVoiceCount(), 0);
        AudioSystem::Get().SetOutput(nullptr);
        EXPECT_FALSE(AudioSystem::Get().HasOutput());
    }
}

}  // namespace
}  // namespace sky
