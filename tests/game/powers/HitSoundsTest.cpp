/*
 * Checks that the two punches and the kick each play their own clip once, in the order called and
 * at the main camera, by reading the audio history one frame later.
 */
#include "game/powers/HitSounds.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(HitSoundsTest, EachBlowPlaysItsClipOnceAtTheMainCamera) {
    sky::test::TestWorld world;
    GameObject& camera = world.Make("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    // Well away from the hero, so a sound played at his position would fail the check.
    camera.GetTransform().SetPosition({0, 3, -40});
    auto& sounds = world.Make("Hero").AddComponent<HitSounds>();
    sounds.RPunch = world.Load<AudioClip>("PunchHit");
    sounds.LPunch = world.Load<AudioClip>("PunchHeavy");
    sounds.RKick = world.Load<AudioClip>("HeroHurt");
    world.Frames(1);
    AudioSystem::Get().ClearHistory();
    sounds.RightPunch();
    sounds.LeftPunch();
    sounds.Kick();
    world.Frames(1);
    const auto& played = AudioSystem::Get().History();
    // Stops the test on a wrong count, before the loop reads entries that may not exist.
    ASSERT_EQ(played.size(), 3u);
    const char* clips[] = {"PunchHit", "PunchHeavy", "HeroHurt"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(played[i].clip, clips[i]);
        EXPECT_TRUE(sky::test::Near(played[i].position, glm::vec3(0, 3, -40)));
    }
}

}  // namespace
}  // namespace sky::game
