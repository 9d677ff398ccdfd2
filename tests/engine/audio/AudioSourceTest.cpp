/*
 * Plays clips through AudioSource in a test world and reads the results back from AudioSystem: the
 * number of live voices and the history of plays. The fixture sets up a listener, a speaker and
 * two clips; the tests then change fields on the source, start sounds and step time to see voices
 * end. Clip lengths, 0.5 s for Beep and 1 s for Hum, decide the step sizes, so changing them means
 * reworking the timings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/foundation/Log.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// A listener on a camera at the origin and a speaker at (3, 0, 4), five units away.
class AudioSourceTest : public ::testing::Test {
protected:
    // The body runs after content and world are built, so the assets are already on disk when they
    // are loaded here.
    AudioSourceTest() {
        world.Make("Main Camera").AddComponent<AudioListener>();
        GameObject& speaker = world.Make("Speaker");
        speaker.GetTransform().SetPosition({3, 0, 4});
        source = &speaker.AddComponent<AudioSource>();
        beep = world.Rt().GetAssets().Load<AudioClip>("Beep");
        hum = world.Rt().GetAssets().Load<AudioClip>("Hum");
    }
    AudioSystem& Audio() { return AudioSystem::Get(); }

    test::ContentFolder content{
        {"assets/Beep.json", R"({"type": "AudioClip", "length": 0.5, "tone": {"frequency": 440}})"},
        {"assets/Hum.json", R"({"type": "AudioClip", "length": 1, "tone": {"frequency": 110}})"},
        {"assets/SFX.json", R"({"type": "AudioMixerGroup", "volume": 0.5})"}};
    test::TestWorld world{content.Path()};
    AudioSource* source = nullptr;
    AudioClip* beep = nullptr;
    AudioClip* hum = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecordedWithPositionAndVolume) {
    source->volume = 0.5f;
    world.Frames(1);
    source->PlayOneShot(beep);
    world.Step(0.2);
    source->soundName = "Alarm";
    source->PlayOneShot(beep, 0.5f);
    EXPECT_EQ(Audio().GetVoiceCount(), 2);
    EXPECT_TRUE(source->IsPlaying());

    const auto& history = Audio().History();
    ASSERT_EQ(history.size(), 2u);
    for (const PlayRecord& r : history) {
        EXPECT_EQ(r.clip, "Beep");
        EXPECT_EQ(r.source, "Speaker");
        EXPECT_EQ(r.position, glm::vec3(3, 0, 4));
        EXPECT_TRUE(r.oneShot);
    }
    EXPECT_EQ(history[0].sound, "Beep") << "an unnamed source's plays go by the clip's name";
    // The name was set between the two plays, so a record keeps the name in force when its sound
    // began.
    EXPECT_EQ(history[1].sound, "Alarm");
    EXPECT_FLOAT_EQ(history[0].volume, 0.5f);
    // Source volume 0.5 times the shot's own scale of 0.5. Distance takes nothing off, since
    // spatialBlend still has its default.
    EXPECT_FLOAT_EQ(history[1].volume, 0.25f);
    EXPECT_NEAR(history[1].time - history[0].time, 0.2, 1e-6);

    // Each ends half a second after it began, the second 0.2 s after the first.
    world.Step(0.35);
    // 0.2 + 0.35 = 0.55 s puts the first beep past its 0.5 s, while the second is only at 0.35 s.
    EXPECT_EQ(Audio().GetVoiceCount(), 1);
    world.Step(0.2);
    EXPECT_EQ(Audio().GetVoiceCount(), 0);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Audio().GetPlayCount(), 2);
}

TEST_F(AudioSourceTest, OwnClipLoopsRestartsPausesAndStops) {
    source->clip = hum;
    source->loop = true;
    source->Play();
    world.Step(2.5);
    EXPECT_TRUE(source->IsPlaying()) << "a looping clip keeps playing past its length";
    // 2.5 s into a 1 s loop is two full rounds and a half.
    EXPECT_NEAR(source->GetTime(), 0.5f, 0.02f);
    EXPECT_EQ(Audio().History().size(), 1u) << "a loop is one play";

    source->Pause();
    world.Step(0.5);
    EXPECT_FALSE(source->IsPlaying());
    const float pausedAt = source->GetTime();
    source->UnPause();
    EXPECT_FLOAT_EQ(source->GetTime(), pausedAt);
    EXPECT_TRUE(source->IsPlaying());

    // Play again restarts the clip rather than adding a voice; one-shots run beside it.
    source->Play();
    source->PlayOneShot(beep);
    EXPECT_EQ(source->GetTime(), 0.f);
    EXPECT_EQ(Audio().GetVoiceCount(), 2);
    // Stop ends the one-shot as well as the source's own clip, hence no voices at all.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Audio().GetVoiceCount(), 0);

    // Without loop the clip ends after its length, on real time even when the game is paused.
    source->loop = false;
    source->Play();
    Time::SetTimeScale(0.001f);
    // 55 frames of 1/60 s are 0.92 s, short of the 1 s clip, and 10 more make 1.08 s. On scaled
    // time only about a millisecond would have passed and the clip would still sound.
    world.Frames(55);
    EXPECT_TRUE(source->IsPlaying());
    world.Frames(10);
    EXPECT_FALSE(source->IsPlaying());
    Time::SetTimeScale(1);

    // Switching the source off silences it.
    source->Play();
    source->SetEnabled(false);
    EXPECT_EQ(Audio().GetVoiceCount(), 0);
}

TEST_F(AudioSourceTest, ThreeDimensionalSourcesFadeWithDistanceToTheListener) {
    source->spatialBlend = 1;
    source->minDistance = 2;
    source->maxDistance = 40;
    Transform& t = source->GetTransform();
    const float distances[] = {0, 1, 2, 3, 5, 10, 20, 40, 80, 500};
    // Above any volume expected here, so the first comparison holds.
    float previous = 2;
    for (float d : distances) {
        t.SetPosition({0, 0, d});
        const float v = source->GetEffectiveVolume();
        // Less or equal, because the curve is flat inside minDistance and beyond maxDistance.
        EXPECT_LE(v, previous) << d;
        if (d <= 2) {
            EXPECT_FLOAT_EQ(v, 1.f) << "full volume within the minimum distance";
        }
        previous = v;
    }
    t.SetPosition({0, 0, 4});
    EXPECT_FLOAT_EQ(source->GetEffectiveVolume(), 0.5f) << "twice the minimum distance: half";
    t.SetPosition({0, 0, 40});
    const float atMax = source->GetEffectiveVolume();
    t.SetPosition({0, 0, 400});
    EXPECT_FLOAT_EQ(source->GetEffectiveVolume(), atMax) << "the fade stops at the maximum distance";
    // Between the two limits the volume is minDistance / distance, here 2 / 40 = 0.05.
    EXPECT_LT(atMax, 0.1f);

    // Half 3D sits between; a 2D source ignores distance; the mixer group and mute scale it.
    t.SetPosition({0, 0, 4});
    source->spatialBlend = 0.5f;
    // Halfway between the 2D volume of 1 and the 3D volume of 0.5.
    EXPECT_FLOAT_EQ(source->GetEffectiveVolume(), 0.75f);
    source->spatialBlend = 0;
    EXPECT_FLOAT_EQ(source->GetEffectiveVolume(), 1.f);
    source->outputAudioMixerGroup = world.Rt().GetAssets().Load<AudioMixerGroup>("SFX");
    EXPECT_FLOAT_EQ(source->GetEffectiveVolume(0.5f), 0.25f);
    source->mute = true;
    EXPECT_EQ(source->GetEffectiveVolume(), 0.f);

    // The recorded volume is the one at the listener when the sound began.
    source->mute = false;
    source->outputAudioMixerGroup = nullptr;
    source->spatialBlend = 1;
    t.SetPosition({0, 0, 8});
    source->PlayOneShot(beep);
    // 2 / 8 = 0.25; mute and group were cleared first so that distance alone counts.
    EXPECT_FLOAT_EQ(Audio().History().back().volume, 0.25f);
    // Without a listener nothing fades.
    GameObject::Find("Main Camera")->SetActive(false);
    EXPECT_FLOAT_EQ(source->GetEffectiveVolume(), 1.f);
}

TEST_F(AudioSourceTest, ClipAtPointPlaysFromATemporaryObjectThatRemovesItself) {
    AudioSource* temp = AudioSource::PlayClipAtPoint(beep, {10, 0, 0}, 0.8f);
    ASSERT_NE(temp, nullptr);
    // The object goes away by itself later; a Ref then reads empty, where a plain pointer would
    // dangle.
    Ref<GameObject> object = &temp->GetGameObject();
    EXPECT_EQ(GameObject::Find("One shot audio"), object.Get());
    EXPECT_EQ(temp->GetTransform().GetPosition(), glm::vec3(10, 0, 0));
    const PlayRecord& r = Audio().History().back();
    EXPECT_EQ(r.source, "One shot audio");
    EXPECT_EQ(r.position, glm::vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(r.volume, 0.8f * 1.f / 10.f) << "fully 3D, minimum distance 1, ten units away";
    // 0.45 s is inside the 0.5 s beep and 0.55 s is past it. After that second step temp must not
    // be used.
    world.Step(0.45);
    EXPECT_TRUE(object);
    world.Step(0.1);
    EXPECT_FALSE(object) << "removed once the clip has played";

    Log::ClearCaptured();
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0}), nullptr);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    source->clip = nullptr;
    source->Play();
    source->PlayOneShot(nullptr);
    // One line each for the null clip at a point, the source without a clip and the null one-shot.
    EXPECT_EQ(Log::Captured().size(), 3u);
    EXPECT_EQ(Audio().GetVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheObject) {
    GameObject& go = world.Make("Music");
    // Switched off before the component is added, so clip, playOnAwake and loop are set before it
    // wakes. On an active object AddComponent would wake it at once.
    go.SetActive(false);
    AudioSource& music = go.AddComponent<AudioSource>();
    music.clip = hum;
    music.playOnAwake = true;
    music.loop = true;
    EXPECT_FALSE(music.IsPlaying());
    go.SetActive(true);
    // No frame has run: activation itself starts the clip.
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(Audio().History().back().oneShot);
    go.SetActive(false);
    EXPECT_FALSE(music.IsPlaying());
}

}  // namespace
}  // namespace sky
