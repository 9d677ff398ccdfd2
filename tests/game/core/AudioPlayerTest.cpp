/*
 * Checks how AudioPlayer turns a sound name into plays, reading the results from the AudioSystem's
 * play history, the captured log and the objects made in the world. The fixture fills a list with
 * a looping music item, two items of the same name, one with a minimum interval and one without
 * clips. The last test covers LevelInit, which creates the sound player and starts the music.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/frontend/LevelInit.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    AudioPlayerTest() {
        for (auto* c : {&click, &ding, &song}) {
            c->length = 0.5f;
            c->noise = 1;
        }
        GameObject& go = world.Make("Sound");
        // The object stays inactive until the source and the list are in place, so the player
        // wakes up with both.
        go.SetActive(false);
        go.AddComponent<AudioSource>();
        player = &go.AddComponent<AudioPlayer>();
        // Each item holds its name, volume, minimum interval in seconds, loop flag and clips.
        player->AudioList = {{"Music", 0.5f, 0, true, {&song}},
                             {"ButtonSound", 0.8f, 0, false, {&click}},
                             {"ButtonSound", 0.3f, 0, true, {&ding}},
                             {"Checkpoint", 1, 0.5f, false, {&ding}},
                             {"Broken", 1, 0, false, {}}};
        go.SetActive(true);
    }
    size_t Plays() const { return AudioSystem::Get().History().size(); }

    test::TestWorld world;
    AudioClip click{"click"}, ding{"ding"}, song{"song"};
    AudioPlayer* player = nullptr;
};

TEST_F(AudioPlayerTest, CreationTakesTheSettingsVolumesAndBecomesTheGlobalPlayer) {
    EXPECT_EQ(GlobalAudioPlayer::audioPlayer.Get(), player);
    EXPECT_FLOAT_EQ(player->musicVolume, 0.7f);
    EXPECT_FLOAT_EQ(player->sfxVolume, 0.9f);
    ASSERT_TRUE(player->source);
}

TEST_F(AudioPlayerTest, SameNamedItemsAllPlayAndTheLastSetsTheSource) {
    player->playSFX("ButtonSound");
    ASSERT_EQ(Plays(), 2u);
    EXPECT_EQ(AudioSystem::Get().History()[0].clip, "click");
    EXPECT_EQ(AudioSystem::Get().History()[1].clip, "ding");
    for (const PlayRecord& r : AudioSystem::Get().History()) EXPECT_EQ(r.sound, "ButtonSound");
    // Both items share one source, so the later one leaves its settings there: 0.9 for effects
    // times its own 0.3 gives 0.27, and its loop flag replaces the first one's.
    EXPECT_FLOAT_EQ(player->source->volume, 0.9f * 0.3f);
    EXPECT_TRUE(player->source->loop);
}

TEST_F(AudioPlayerTest, UnknownNamesAndEmptyItemsOnlyLog) {
    player->playSFX("Nope");
    EXPECT_TRUE(Log::Contains("no sfx found with name: Nope"));
    player->playSFX("Broken");
    player->playSFXAtPosition("Broken", {1, 2, 3});
    EXPECT_EQ(Plays(), 0u);
}

TEST_F(AudioPlayerTest, PositionalPlaysRespectTheirMinimumIntervalAndRemoveThemselves) {
    world.Step(1.0);
    player->playSFXAtPosition("Checkpoint", {10, 0, 0});
    world.Step(0.2);
    // Clearing the log here makes the check below cover the refused play alone, which has to stay
    // silent.
    Log::ClearCaptured();
    player->playSFXAtPosition("Checkpoint", {10, 0, 0});
    EXPECT_EQ(Plays(), 1u);
    EXPECT_EQ(AudioSystem::Get().History().back().sound, "Checkpoint");
    EXPECT_TRUE(Log::Captured().empty());
    GameObject* sound = GameObject::Find("Checkpoint");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetTransform().GetPosition(), glm::vec3(10, 0, 0));
    EXPECT_EQ(sound->GetComponent<AudioSource>()->minDistance, 4.f);
    EXPECT_EQ(sound->GetComponent<AudioSource>()->spatialBlend, 1.f);
    world.Step(0.4);
    EXPECT_EQ(GameObject::Find("Checkpoint"), nullptr);  // removed after the clip's 0.5 s
    world.Step(0.1);
    // About 0.7 s have passed since the first play, more than the item's 0.5 s interval, so this
    // one is heard.
    player->playSFXAtPosition("Checkpoint", {10, 0, 0});
    EXPECT_EQ(Plays(), 2u);
}

TEST_F(AudioPlayerTest, MusicUsesTheVolumeCopiedAtCreation) {
    GameSettings::Load()->MusicVolume = 0.1f;  // the menu slider moved afterwards
    player->playMusic("Music");
    GameObject* music = GameObject::Find("Music");
    ASSERT_NE(music, nullptr);
    auto* s = music->GetComponent<AudioSource>();
    EXPECT_TRUE(s->loop);
    // The item's 0.5 times the 0.7 copied at creation gives 0.35; the 0.1 set above has no effect
    // on this player.
    EXPECT_FLOAT_EQ(s->volume, 0.5f * 0.7f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(AudioSystem::Get().History().back().sound, "Music");
    EXPECT_FLOAT_EQ(player->GetMusicItemVolume(), 0.5f);
    // Without a music item in the list the volume falls back to 1.
    player->AudioList.clear();
    EXPECT_FLOAT_EQ(player->GetMusicItemVolume(), 1.f);
}

TEST(LevelInitTest, AppliesSettingsCreatesTheSoundPlayerAndStartsMusicAfterASecond) {
    test::TestWorld world;
    // A scale other than 1 is set first, so that the check below can see LevelInit reset it.
    Time::SetTimeScale(0.5f);
    GameObject& go = world.Make("Init");
    go.SetActive(false);
    go.AddComponent<LevelInit>().createAudioPlayer = true;
    go.SetActive(true);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    ASSERT_TRUE(GlobalAudioPlayer::audioPlayer);
    EXPECT_EQ(GameObject::Find("Music"), nullptr);
    // The music is absent right after activation and must be there just past the one-second delay.
    world.Step(1.05);
    EXPECT_NE(GameObject::Find("Music"), nullptr);
}

}  // namespace
}  // namespace sky::game
