/*
 * Plays a tutorial through its manager: steps show markers after a start delay, completions move
 * on to the next step, and the end stores a flag and loads the "Loading" scene. The fixture builds
 * the scene objects, and Steps() fills the manager's list before the first frame runs. Tests then
 * alternate between stepping time and reporting completions, reading progress from the visible
 * markers, the counters and the camera. Most waits stop just before and just after a deadline, so
 * a changed delay shows up as a failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/core/GlobalValue.h"
#include "game/missions/TutorialManager.h"
#include "kits/character/ThirdPersonCamera.h"
#include "support/ContentFolder.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

using sky::test::Near;

/// A content folder with an empty tutorial scene and a "Loading" scene holding one marker.
test::ContentFolder TutorialContent() {
    return {{"build.json", R"({ "scenes": ["Tutorial", "Loading"] })"},
            {"scenes/Tutorial.json", R"({ "objects": [] })"},
            {"scenes/Loading.json", R"({ "objects": [{ "name": "LoadingMarker" }] })"}};
}

/// The tutorial scene with a main camera carrying the kit camera, a hero, a fader and a manager
/// whose steps each show their own marker and hide the one before.
class TutorialManagerTest : public ::testing::Test {
protected:
    TutorialManagerTest() {
        EXPECT_TRUE(world.LoadScene("Tutorial"));
        GameObject& camera = world.Make("Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        cam = &camera.AddComponent<character::ThirdPersonCamera>();
        hero = &world.Make("Hero");
        hero->GetTransform().SetPosition({3, 0, 3});
        fader = &world.Make("Fader");
        fader->AddComponent<Image>();
        // The fader starts hidden, so finding it active later means that a fade has switched it
        // on.
        fader->SetActive(false);
        tm = &world.Make("Tutorial").AddComponent<TutorialManager>();
        tm->player = &hero->GetTransform();
        tm->imgFader = fader->GetComponent<Image>();
    }

    // Adds steps numbered from 0 with distinct camera offsets: step 3, for example, gets {1.5, 2},
    // shows marker 3 and hides marker 2. Call it once per test, because numbering restarts at 0
    // and would no longer match the positions in the lists.
    void Steps(int count, float delay = 0.5f) {
        for (int i = 0; i < count; ++i) {
            GameObject& marker = world.Make("Marker" + std::to_string(i));
            marker.SetActive(false);
            TutorialManager::Tutorial step;
            step.itemsOn = {&marker};
            // The new marker is not in the list yet, so back() is still the one of the previous
            // step.
            if (i > 0) step.itemsOff = {markers.back()};
            step.startDelay = delay;
            step.camOffset = {0.5f * static_cast<float>(i), 2};
            // The index is captured by value because the listener runs long after the loop has
            // ended.
            step.OnStepComplete.AddListener([this, i] { ++completions[i]; });
            markers.push_back(&marker);
            tm->tutorial.push_back(step);
        }
    }

    /// Indices of the markers shown now.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (size_t i = 0; i < markers.size(); ++i)
            if (markers[i] && markers[i]->IsActiveSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    static bool InLoading() { return GameObject::Find("LoadingMarker") != nullptr; }

    // Must stay declared before the world, which is built from this folder's path; members are
    // initialised in declaration order and destroyed in reverse.
    test::ContentFolder content = TutorialContent();
    test::TestWorld world{content.Path()};
    character::ThirdPersonCamera* cam = nullptr;
    GameObject* hero = nullptr;
    GameObject* fader = nullptr;
    TutorialManager* tm = nullptr;
    // Held as Ref so that Shown() can test whether a marker still exists before it asks for its
    // state.
    std::vector<Ref<GameObject>> markers;
    std::map<int, int> completions;
};

using V = std::vector<int>;

TEST_F(TutorialManagerTest, FiveStepsInOrderPlayEachOnceThenStoreAndLoad) {
    Steps(5);
    world.Frames(1);
    EXPECT_EQ(tm->mainCam->GetComponent<character::ThirdPersonCamera>(), cam);
    EXPECT_EQ(Shown(), V{});
    // The start delay is 0.5 s, so 0.55 s is just enough to bring up the first marker.
    world.Step(0.55);
    EXPECT_EQ(Shown(), V{0});
    for (int i = 0; i < 5; ++i) {
        // The stored flag has to stay 0 through the whole run, the wait for the last completion
        // included.
        EXPECT_EQ(GlobalValue::GetTutorialComplete(), 0);
        tm->TutorialStepComplete(i);
        tm->TutorialStepComplete(i);  // reported twice: no effect the second time
        EXPECT_EQ(completions[i], 1);
        if (i == 4) break;
        EXPECT_EQ(tm->tutCounter, i + 1);
        // Stops at 0.45 s, short of the 0.5 s delay, where the old marker must still be up; the
        // next 0.1 s crosses it and swaps the markers.
        world.Step(0.45);
        EXPECT_EQ(Shown(), V{i});
        world.Step(0.1);
        EXPECT_EQ(Shown(), V{i + 1});
        EXPECT_EQ(cam->offset, glm::vec2(0.5f * static_cast<float>(i + 1), 2));
    }
    // The last completion does not switch scenes inside the call; the marker of the loading scene
    // turns up one frame later.
    EXPECT_FALSE(InLoading());
    world.Frames(1);
    EXPECT_TRUE(InLoading());
    EXPECT_EQ(GlobalValue::GetTutorialComplete(), 1);
}

TEST_F(TutorialManagerTest, SkipDuringStepOnePlaysTheLastStepNext) {
    Steps(5);
    world.Step(0.55);
    tm->TutorialStepComplete(0);
    world.Step(0.55);
    EXPECT_EQ(Shown(), V{1});
    // With five steps the jump goes to index 4. Its start delay counts from the skip, so marker 1
    // stays alone for another half second.
    tm->Skip();
    EXPECT_EQ(tm->tutCounter, 4);
    world.Step(0.45);
    EXPECT_EQ(Shown(), V{1});
    world.Step(0.1);
    EXPECT_EQ(Shown(), (V{1, 4}));  // step 4 hides only what it lists (marker 3)
    // Steps 2 and 3 are passed over without raising their completion events.
    EXPECT_EQ(completions[2] + completions[3], 0);
    tm->TutorialStepComplete(4);
    world.Frames(1);
    EXPECT_TRUE(InLoading());
    EXPECT_EQ(GlobalValue::GetTutorialComplete(), 1);
}

TEST_F(TutorialManagerTest, FadeSetsUpTheNextStepUnderALockedCamera) {
    Steps(3);
    // The fade belongs to the step being completed, not to the one that follows it.
    tm->tutorial[0].fadeScreen = true;
    world.Step(0.55);
    tm->TutorialStepComplete(0);
    EXPECT_TRUE(fader->IsActiveSelf());
    // Times from the completion: at 1.95 s step 0 is still current, and by 2.05 s the counter has
    // moved and the camera is locked. Marker 1 appears between 2.45 and 2.55 s, the camera is free
    // by 3.05 s, and the fader goes between 3.95 and 4.05 s.
    world.Step(1.95);
    EXPECT_EQ(tm->tutCounter, 0);
    EXPECT_FALSE(cam->lockCamera);
    world.Step(0.1);
    EXPECT_EQ(tm->tutCounter, 1);
    EXPECT_TRUE(cam->lockCamera);
    world.Step(0.4);
    EXPECT_EQ(Shown(), V{0});  // the next step's start delay runs from the 2 s mark
    world.Step(0.1);
    EXPECT_EQ(Shown(), V{1});
    world.Step(0.5);  // 3.05 s
    EXPECT_FALSE(cam->lockCamera);
    EXPECT_TRUE(fader->IsActiveSelf());
    world.Step(0.9);
    EXPECT_TRUE(fader->IsActiveSelf());
    world.Step(0.1);
    EXPECT_FALSE(fader->IsActiveSelf());
}

TEST_F(TutorialManagerTest, StartDelayRunsOnRealTimeEvenWhenPaused) {
    Steps(1, 1.0f);
    // At this scale the 65 frames below are about 1.08 real seconds but only about 0.001 s of game
    // time, so a delay on game time would not end within the test.
    Time::SetTimeScale(0.001f);
    world.Frames(55);  // ~0.92 real seconds
    EXPECT_EQ(Shown(), V{});
    world.Frames(10);
    EXPECT_EQ(Shown(), V{0});
    EXPECT_LT(Time::GameTime(), 0.01);
}

TEST_F(TutorialManagerTest, AStepWithAPlayerPositionPlacesTheHeroOthersLeaveHim) {
    Steps(2);
    Transform& point = world.Make("Point").GetTransform();
    point.SetPositionAndRotation({10, 0, -4}, Transform::EulerToQuat({0, 90, 0}));
    tm->tutorial[1].playerPos = &point;
    world.Step(0.55);
    // Step 0 has no playerPos, so the hero is still where the fixture put him.
    EXPECT_EQ(hero->GetTransform().GetPosition(), glm::vec3(3, 0, 3));
    tm->TutorialStepComplete(0);
    world.Step(0.55);
    EXPECT_EQ(hero->GetTransform().GetPosition(), glm::vec3(10, 0, -4));
    EXPECT_TRUE(Near(hero->GetTransform().GetRotation(), point.GetRotation()));
    EXPECT_TRUE(hero->IsActiveSelf());
}

TEST_F(TutorialManagerTest, ACompletionForAnotherStepMarksItAndAdvancesFromTheCurrentOne) {
    Steps(4);
    world.Step(0.55);
    // Step 0 is current when step 2 is reported. Step 2 gets the completion mark, but the counter
    // goes from 0 to 1, not to 3.
    tm->TutorialStepComplete(2);
    EXPECT_EQ(tm->stepCounter, 2);
    EXPECT_EQ(tm->tutCounter, 1);
    EXPECT_TRUE(tm->tutorial[2].isComplete);
    EXPECT_FALSE(tm->tutorial[0].isComplete);
    // Four steps have indices 0 to 3, so 7 is logged and leaves the counter alone.
    tm->TutorialStepComplete(7);
    EXPECT_EQ(tm->tutCounter, 1);
    EXPECT_TRUE(Log::Contains("no step 7 to complete"));
}

// Covers an empty list and a single step, where there is no later step to jump to, so Skip goes
// straight to storing the flag and loading.
TEST(TutorialManagerShortTest, WithFewerThanTwoStepsSkipEndsTheTutorial) {
    for (int count : {0, 1}) {
        const test::ContentFolder content = TutorialContent();
        test::TestWorld world(content.Path());
        ASSERT_TRUE(world.LoadScene("Tutorial"));
        auto& tm = world.Make("Tutorial").AddComponent<TutorialManager>();
        Ref<GameObject> marker(&world.Make("Marker"));
        marker->SetActive(false);
        // The fields are given by position, so a change in the order of the struct's members
        // changes what these values mean.
        if (count == 1) tm.tutorial.push_back({{marker}, {}, false, 0.5f, false, {}, {}, {0, 1.6f}});
        world.Step(0.55);
        EXPECT_EQ(marker->IsActiveSelf(), count == 1);
        marker->SetActive(false);
        tm.Skip();
        world.Frames(1);
        EXPECT_TRUE(GameObject::Find("LoadingMarker")) << count << " steps";
        EXPECT_EQ(GlobalValue::GetTutorialComplete(), 1);
        EXPECT_EQ(Log::ErrorCount(), 0);
    }
}

}  // namespace
}  // namespace sky::game
