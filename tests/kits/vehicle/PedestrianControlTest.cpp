/*
 * Follows single pedestrians through walking, resting, freezing, dying and being run over, and
 * checks that the navigation agent, animator and rigidbody change along with the control
 * component. The fixture bakes a navigation mesh over its ground before any figure is made, since
 * walks lead to points on that mesh. Tests then set the public walk and rest settings to force the
 * state they need, run the world and read the components back. Two animator controllers, one with
 * a fall and one without, lead to different endings for the animator.
 */
#include "kits/vehicle/PedestrianControl.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "VehicleTestKit.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "kits/vehicle/PedestrianCharacter.h"
#include "kits/vehicle/TrafficManager.h"
#include "support/Builders.h"
#include "support/ContentFolder.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

using sky::test::Near;

class PedestrianControlTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the content folder and the world are ready.
    // The ground has to come before the bake, which would otherwise have no surface to walk on.
    PedestrianControlTest() {
        sky::test::MakeGround(80);
        EXPECT_TRUE(NavigationWorld::Get().Bake());
    }

    // Builds a figure that walks at most 6 units at a time and rests for 1.5 s, both ends of the
    // rest range being equal. The settings are written before the next frame runs, and tests may
    // overwrite them in the same way.
    PedestrianControl& MakePedestrian(const glm::vec3& at) {
        GameObject& go = world.Make("Pedestrian");
        go.GetTransform().SetPosition(at);
        go.AddComponent<NavMeshAgent>().speed = 1.5f;
        go.AddComponent<Animator>().controller = world.Rt().GetAssets().Load<AnimatorController>("Walker");
        go.AddComponent<PedestrianCharacter>();
        auto& control = go.AddComponent<PedestrianControl>();
        control.walkRadius = 6;
        control.idleTime = {1.5f, 1.5f};
        return control;
    }

    // Walker has the Walk and Idle flags but no Dead parameter, and its figure's animator is
    // switched off at death. Faller has Dead, which leads from any state to Fall, and its figure's
    // animator stays on.
    sky::test::ContentFolder content{{"assets/Walker.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Idle", "type": "bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Move", "length": 1, "loop": true}]}]})"},
                                     // A figure with a walking pace and a fall of its own.
                                     {"assets/Faller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Speed", "type": "float"},
                       {"name": "Dead", "type": "bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Move", "length": 1, "loop": true}, {"name": "Fall"}],
          "transitions": [{"from": "Any State", "to": "Fall", "conditions": [{"parameter": "Dead"}]}]}]})"}};
    // Declared after the content folder because members are built in that order and the world
    // needs the folder's path. It is also destroyed first, while the folder still exists.
    sky::test::TestWorld world{content.Path()};
};

TEST_F(PedestrianControlTest, WalksToRandomMeshPointsAndRestsBetweenThem) {
    PedestrianControl& walker = MakePedestrian({0, 0, 0});
    EXPECT_TRUE(walker.CompareTag("Human"));
    const Animator& animator = *walker.GetComponent<Animator>();
    const Transform& t = walker.GetTransform();
    int walkingFrames = 0, restingFrames = 0, shownWalking = 0, shownResting = 0;
    float farthest = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        world.Frames(1);
        farthest = std::max(farthest, glm::length(t.GetPosition()));
        const bool moving = walker.GetComponent<PedestrianCharacter>()->IsMoving();
        (walker.IsWalking() ? walkingFrames : restingFrames) += 1;
        // Frames where the flags and the movement disagree count for neither side. A short lag at
        // a change of state is thus tolerated, and the totals below only ask for enough matching
        // frames.
        if (moving && animator.GetBool("Walk") && !animator.GetBool("Idle")) ++shownWalking;
        if (!moving && animator.GetBool("Idle") && !animator.GetBool("Walk")) ++shownResting;
    }
    // Several walks of at most 6 units and 1.5 s rests between them, shown on the animator.
    EXPECT_GT(farthest, 1.5f);
    EXPECT_LT(farthest, 30);
    // Of the 30 s simulated, at least 5 must be walking and 3 resting. The bounds are loose
    // because the targets are random and the length of each walk varies.
    EXPECT_GT(walkingFrames, 60 * 5);
    EXPECT_GT(restingFrames, 60 * 3);
    EXPECT_GT(shownWalking, 60 * 5);
    EXPECT_GT(shownResting, 60 * 3);
    EXPECT_FALSE(walker.IsDead());
    EXPECT_TRUE(walker.GetComponent<Rigidbody>()->isKinematic);
}

TEST_F(PedestrianControlTest, DiesIntoALooseBodyOnceAndLeavesTheCountsAlone) {
    auto& traffic = world.Make("Traffic").AddComponent<TrafficManager>();
    // An arbitrary count that nothing here should touch. Dying leaves it at 3, since lowering it
    // is up to whoever removes the pedestrian.
    traffic.currentPedestrians = 3;
    PedestrianControl& walker = MakePedestrian({0, 0, 0});
    int deaths = 0;
    walker.onDeath.AddListener([&] { ++deaths; });
    world.Step(2);
    walker.Die();
    // The second call must do nothing: the listener has run once and stays at one, even after the
    // third call further down.
    walker.Die();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(walker.IsDead());
    EXPECT_FALSE(walker.IsWalking());
    const Rigidbody& body = *walker.GetComponent<Rigidbody>();
    EXPECT_FALSE(body.isKinematic);
    EXPECT_FALSE(walker.GetComponent<NavMeshAgent>()->IsEnabled());
    EXPECT_FALSE(walker.GetComponent<Animator>()->IsEnabled());
    EXPECT_FALSE(walker.GetComponent<PedestrianCharacter>()->IsEnabled());
    world.Step(3);
    // Toppled onto the ground and lying there.
    EXPECT_LT(walker.GetTransform().GetUp().y, 0.5f);
    // Guards against the loose body passing the check above by falling through the ground.
    EXPECT_GT(walker.GetTransform().GetPosition().y, -0.5f);
    walker.SetFrozen(true);  // the dead stay dead
    EXPECT_FALSE(walker.IsFrozen());
    walker.Die();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(traffic.currentPedestrians, 3);
}

TEST_F(PedestrianControlTest, AFrozenPedestrianHoldsStillUntilLetGo) {
    PedestrianControl& walker = MakePedestrian({0, 0, 0});
    // No rest and a wide radius, so that the figure is surely walking when it is frozen one second
    // later.
    walker.idleTime = {0, 0};
    walker.walkRadius = 20;
    world.Step(1);
    ASSERT_TRUE(walker.IsWalking());
    walker.SetFrozen(true);
    world.Step(0.5);  // the agent brakes to a halt
    // Taken only after the braking time. Sampled at the moment of freezing, it would count the
    // last bit of the walk as movement.
    const glm::vec3 held = walker.GetTransform().GetPosition();
    world.Step(2);
    EXPECT_TRUE(Near(walker.GetTransform().GetPosition(), held, 0.05f));
    EXPECT_FALSE(walker.IsWalking());
    EXPECT_FALSE(walker.GetComponent<Animator>()->IsEnabled());
    walker.SetFrozen(false);
    world.Step(2);
    EXPECT_GT(glm::distance(walker.GetTransform().GetPosition(), held), 0.5f);
    EXPECT_TRUE(walker.GetComponent<Animator>()->IsEnabled());
}

TEST_F(PedestrianControlTest, AFastCarRunsAPedestrianOverButABumpDoesNot) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        // Both cases share one world, so they are set 20 units apart and the first car and figure
        // stay clear of the second pair.
        PedestrianControl& walker = MakePedestrian({fast ? 10.f : -10.f, 0, 10});
        walker.idleTime = {100, 100};  // stands where it is
        CarController& car =
            test::MakeCar("Car", {walker.GetTransform().GetPosition().x, 0.3f, fast ? -15.f : 6.f}, 0,
                          VehicleStatus::EmptyOff);
        car.GetComponent<AIVehicle>()->SetEnabled(false);  // nobody at the wheel: it coasts
        world.Step(0.5);
        // The fast car has 25 units to cover at 12 a second, a little over 2 s. The slow one has 4
        // units at 1.5, about 2.7 s and less by the length of its nose. Both can therefore reach
        // the figure within the 3 s below.
        car.GetComponent<Rigidbody>()->SetVelocity({0, 0, fast ? 12.f : 1.5f});
        world.Step(3);
        EXPECT_EQ(walker.IsDead(), fast);
    }
}

TEST_F(PedestrianControlTest, AFigureWithAFallKeepsItsAnimatorToPlayItAndShowsItsWalkingPace) {
    PedestrianControl& walker = MakePedestrian({0, 0, 0});
    walker.idleTime = {0, 0};
    walker.walkRadius = 20;
    Animator& animator = *walker.GetComponent<Animator>();
    // Swapped in before the first frame, so the figure never runs with the Walker controller.
    animator.controller = world.Rt().GetAssets().Load<AnimatorController>("Faller");
    world.Step(1.5);
    ASSERT_TRUE(walker.IsWalking());
    EXPECT_NEAR(animator.GetFloat("Speed"), 1.5f, 0.3f) << "the agent's pace";
    walker.Die();
    // Dead is only a parameter; the animator needs some frames to take the transition before Fall
    // can be its current state.
    world.Step(0.2);
    EXPECT_TRUE(animator.IsEnabled());
    EXPECT_TRUE(animator.GetBool("Dead"));
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Fall"));
    EXPECT_FALSE(walker.GetComponent<Rigidbody>()->isKinematic) << "and goes loose all the same";
}

TEST_F(PedestrianControlTest, FiguresTheCameraSeesOnlyFromAfarOrNotAtAllArePosedLessOften) {
    PedestrianControl& walker = MakePedestrian({0, 0, 0});
    // With the figure fixed at the origin, the distance in each case is that of the camera alone:
    // about 10, 50 and 100 units give intervals of 1, 2 and 4. Behind the camera it is 4, however
    // near.
    walker.idleTime = {100, 100};  // stands where it is
    const Animator& animator = *walker.GetComponent<Animator>();
    world.Frames(1);
    EXPECT_EQ(animator.poseInterval, 1) << "no camera and no traffic: every frame";
    GameObject& eye = world.Make("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    const struct {
        glm::vec3 eye;
        float yaw;  // degrees; 0 looks along +Z
        int interval;
    } cases[] = {
        {{0, 2, -10}, 0, 1},    // near, in view
        {{0, 2, -50}, 0, 2},    // middle distance
        {{0, 2, -100}, 0, 4},   // far
        {{0, 2, -10}, 180, 4},  // near but behind the camera
    };
    for (const auto& c : cases) {
        eye.GetTransform().SetPositionAndRotation(c.eye,
                                                  glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        // A single frame is enough, so the interval must follow the camera in the very frame after
        // it moves.
        world.Frames(1);
        EXPECT_EQ(animator.poseInterval, c.interval) << c.eye.z << " " << c.yaw;
    }
}

}  // namespace
}  // namespace sky::vehicle
