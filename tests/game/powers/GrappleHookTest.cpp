/*
 * Takes the grapple from aiming and the button through the shot, the flight or the pull, to the
 * release. MakeRig builds the hero with camera, gun, rope and hook. A test then either taps F, so
 * that the hook aims with its own ray, or hands a made-up hit straight to CanBeGrappled. That call
 * shoots the rope; a flight needs StartWarp after it, while cars and people are pulled at once.
 * Results are read from the rope, gun, cameras, bodies, running tweens and the log.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/events/GameEvent.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/powers/GrappleHook.h"
#include "game/powers/GrapplingRope.h"
#include "game/vehicles/DamageCar.h"
#include "game/vehicles/ExplodeSceneObject.h"
#include "engine/assets/Template.h"
#include "engine/navigation/NavMeshAgent.h"
#include "kits/vehicle/CarController.h"
#include "kits/vehicle/PedestrianControl.h"
#include "kits/character/FreeClimb.h"
#include "kits/character/GenericAction.h"
#include "kits/tween/Tween.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"
#include "support/kits/TrafficCar.h"

namespace sky::game {
namespace {

constexpr int kHeroLayer = 8;

/// A hero with the grapple as the game carries it, a camera aiming along +Z from just behind
/// him at chest height, and the button, gun and flight camera the hook switches.
struct Rig {
    // The rig owns none of these; they point at objects in the scene, so it can be returned and
    // copied freely.
    GameObject* hero = nullptr;
    GrappleHook* hook = nullptr;
    GrapplingRope* rope = nullptr;
    GameObject* button = nullptr;
    GameObject* gun = nullptr;
    GameObject* vCam = nullptr;
    Rigidbody* body = nullptr;
};

// A kinematic hero is not moved by gravity or contacts, which keeps distances exact in the tests
// that only aim. The flights need the default, a body that physics moves. No frame runs in here,
// so the hook has its references before its first update.
Rig MakeRig(test::TestWorld& world, bool kinematicHero = false) {
    GameObject& eye = world.Make("Eye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 1, -1});
    eye.AddComponent<Camera>();

    GameObject& ground = world.Make("Ground");
    ground.SetTag("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    // One unit thick with its pivot at -0.5, so the top surface lies at y = 0, under the hero's
    // feet.
    ground.AddComponent<BoxCollider>().SetSize({400, 1, 400});

    Rig rig;
    rig.hero = &test::MakeHero();
    rig.hero->SetLayer(kHeroLayer);
    rig.body = rig.hero->GetComponent<Rigidbody>();
    rig.body->isKinematic = kinematicHero;
    rig.button = &world.Make("BtnGrapple");
    rig.vCam = &world.Make("RopeCam");
    // Starts switched off, as does the gun, so finding either active later shows that the hook
    // turned it on.
    rig.vCam->SetActive(false);
    rig.gun = &world.Make("Gun", &rig.hero->GetTransform());
    rig.gun->SetActive(false);
    GameObject& tip = world.Make("Tip", &rig.gun->GetTransform());
    tip.GetTransform().SetLocalPosition({0.3f, 1.3f, 0.5f});
    GameObject& ropeObject = world.Make("Rope", &rig.hero->GetTransform());
    auto& line = ropeObject.AddComponent<LineRenderer>();
    rig.rope = &ropeObject.AddComponent<GrapplingRope>();
    rig.rope->lineRenderer = &line;
    rig.rope->segments = 8;
    rig.rope->animSpeed = 4;
    // Each key starts with its time and value: this effect runs from 1 at time 0 down to 0 at time
    // 1. The wave below is a single bump with its peak at 0.5, and the effect over distance is 1
    // everywhere.
    rig.rope->effectOverTime = AnimationCurve({{0, 1, 0, 0, false}, {1, 0, 0, 0, false}});
    rig.rope->curve = AnimationCurve({{0, 0, 0, 0, true}, {0.5f, 1, 0, 0, true}, {1, 0, 0, 0, true}});
    rig.rope->curveEffectOverDistance = AnimationCurve({{0, 1, 0, 0, false}});

    rig.hook = &rig.hero->AddComponent<GrappleHook>();
    rig.hook->btnGrapple = rig.button;
    rig.hook->grapplingGun = rig.gun;
    rig.hook->grappleTip = &tip.GetTransform();
    rig.hook->grapplingRope = rig.rope;
    rig.hook->vCam = rig.vCam;
    // Every layer but the hero's. The camera stands behind him, so its ray would otherwise meet
    // his own body first.
    rig.hook->whatToGrapple = ~(1 << kHeroLayer);
    return rig;
}

/// A thin upright slab facing the hero, its pivot at `pivot`.
GameObject& MakeWall(test::TestWorld& world, const glm::vec3& pivot, const std::string& tag) {
    GameObject& wall = world.Make("Wall");
    wall.SetTag(tag);
    wall.GetTransform().SetPosition(pivot);
    // Reaches five units above and below the pivot, so a wall with its pivot at y = 0 still stands
    // in the way of the ray at y = 1. The near face lies 0.1 in front of the pivot.
    wall.AddComponent<BoxCollider>().SetSize({10, 10, 0.2f});
    return wall;
}

// Runs two frames, one with the key down and one with it up, so the next tap counts as a new
// press. Tests that time something must allow for both.
void Tap(test::TestWorld& world, KeyCode key) {
    Input::InjectKey(key, true);
    world.Frames(1);
    Input::InjectKey(key, false);
    world.Frames(1);
}

// --- The button -----------------------------------------------------------------------------

struct ButtonCase {
    const char* scene;
    const char* tag;  // what the aiming ray meets; empty: nothing
    float distance;   // of the target's pivot from the hero
    // Cases come with both starting states, because only that tells a button left alone from one
    // that was set to the same state.
    bool shownBefore;
    bool shownAfter;
};

// GoogleTest uses this to print the parameter of a failing case. An empty tag comes out as "miss".
std::ostream& operator<<(std::ostream& os, const ButtonCase& c) {
    return os << c.scene << " " << (*c.tag ? c.tag : "miss") << " at " << c.distance << " shown " << c.shownBefore;
}

class GrappleButtonTest : public ::testing::TestWithParam<ButtonCase> {
protected:
    // Static, because it runs in a member initialiser. Both scenes are empty, so apart from what
    // MakeRig adds they differ only in name.
    static test::ContentFolder Content() {
        test::ContentFolder content;
        content.AddScene("Streets", R"({"objects": []})");
        content.AddScene("TutorialPark", R"({"objects": []})");
        return content;
    }
    // Declared before `world`: members are built in this order and destroyed in reverse, so the
    // folder is there for as long as the world that reads it.
    test::ContentFolder content = Content();
    test::TestWorld world{content.Path()};
};

TEST_P(GrappleButtonTest, ShowsWhatTheAimingRayFindsAndLeavesTheTutorialItsOwn) {
    const ButtonCase& c = GetParam();
    ASSERT_TRUE(world.LoadScene(c.scene));
    Rig rig = MakeRig(world, /*kinematicHero=*/true);
    // Without a wall the ray meets nothing, since it runs level, one unit above the ground.
    if (*c.tag) MakeWall(world, {0, 0, c.distance}, c.tag);
    rig.button->SetActive(c.shownBefore);
    world.Frames(2);
    EXPECT_EQ(rig.button->IsActiveSelf(), c.shownAfter);
}

// At 20.01 the ray meets the wall's near face at z = 19.91, yet the button shows, so the limit
// applies to the pivot and not to the point hit. In TutorialPark no case turns the button on; a
// climbable wall that is too near still turns it off.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrappleButtonTest,
    ::testing::Values(ButtonCase{"Streets", "", 0, true, false},
                      // A climbable wall must lie strictly beyond grappleMinDist (20).
                      ButtonCase{"Streets", "FreeClimb", 20, true, false},
                      ButtonCase{"Streets", "FreeClimb", 20.01f, false, true},
                      ButtonCase{"Streets", "Untagged", 10, false, true},
                      ButtonCase{"TutorialPark", "", 0, true, true},
                      ButtonCase{"TutorialPark", "", 0, false, false},
                      ButtonCase{"TutorialPark", "Untagged", 10, false, false},
                      ButtonCase{"TutorialPark", "Untagged", 10, true, true},
                      ButtonCase{"TutorialPark", "FreeClimb", 30, false, false},
                      ButtonCase{"TutorialPark", "FreeClimb", 15, true, false}));

class GrappleHookTest : public ::testing::Test {
protected:
    /// A hit on `object` at `point`, as the aiming ray would report it.
    static RaycastHit HitOn(GameObject& object, const glm::vec3& point) {
        // Only the point, the object and its transform are filled in; the other fields keep their
        // defaults.
        RaycastHit hit;
        hit.point = point;
        hit.gameObject = &object;
        hit.transform = &object.GetTransform();
        return hit;
    }

    test::TestWorld world;
};

TEST_F(GrappleHookTest, TheCooldownHoldsTheButtonBackForOrdinaryTargetsOnly) {
    Rig rig = MakeRig(world, true);
    rig.hook->grappleCoolDown = 2;
    GameObject& wall = MakeWall(world, {0, 0, 30}, "Untagged");
    world.Step(1.9);  // the timer counts from the hook's start too
    EXPECT_FALSE(rig.button->IsActiveSelf());
    world.Step(0.15);
    EXPECT_TRUE(rig.button->IsActiveSelf());
    Tap(world, KeyCode::F);  // the key is not held back by the cooldown
    EXPECT_TRUE(rig.rope->Grappling());
    EXPECT_FALSE(rig.button->IsActiveSelf());
    // The shot has started the two seconds afresh. About 1.8 of them have passed at the next check
    // and about 2.1 at the last one.
    world.Step(1.8);
    EXPECT_FALSE(rig.button->IsActiveSelf());
    wall.SetTag("FreeClimb");  // far enough: offered at once
    world.Frames(1);
    EXPECT_TRUE(rig.button->IsActiveSelf());
    wall.SetTag("Untagged");
    world.Frames(1);
    EXPECT_FALSE(rig.button->IsActiveSelf());
    world.Step(0.25);
    EXPECT_TRUE(rig.button->IsActiveSelf());
}

TEST_F(GrappleHookTest, AFlightOfFortyFiveUnitsLastsThreeSeconds) {
    Rig rig = MakeRig(world);
    world.Frames(2);
    // The ledge has no collider, so nothing stops the hero before he reaches the target point.
    GameObject& wall = world.Make("Ledge");
    wall.SetTag("FreeClimb");
    // 27² + 36² = 2025 = 45². Three seconds for that is 15 units a second on average.
    const glm::vec3 target{27, 0, 36};  // 45 from the hero's feet
    rig.hook->CanBeGrappled(HitOn(wall, target));
    EXPECT_TRUE(rig.gun->IsActiveSelf());
    EXPECT_TRUE(rig.rope->Grappling());
    rig.hook->StartWarp();
    EXPECT_TRUE(rig.vCam->IsActiveSelf());
    const double start = Time::GameTime();
    double finished = -1;
    // The limit of 400 frames, over six seconds, makes a flight that never ends fail the check
    // below instead of hanging the test. `finished` would then still be -1.
    for (int i = 0; i < 400 && finished < 0; ++i) {
        world.Frames(1);
        if (Log::Contains("FinishGrapple")) finished = Time::GameTime();
    }
    // The end is noticed only once a frame is over, hence a margin of one and a half frames.
    EXPECT_NEAR(finished - start, 3.0, 1.5 / 60);
    EXPECT_NEAR(glm::distance(rig.hero->GetTransform().GetPosition(), target), 0, 0.05);
    EXPECT_FALSE(rig.vCam->IsActiveSelf());
    EXPECT_FALSE(rig.gun->IsActiveSelf());
    EXPECT_TRUE(rig.rope->Grappling());  // until ungrappled
    EXPECT_TRUE(rig.body->useGravity);
}

TEST_F(GrappleHookTest, UngrappleDuringTheFlightStopsItAndLeavesTheHeroUsable) {
    Rig rig = MakeRig(world);
    auto& anim = rig.hero->AddComponent<Animator>();
    // Set before the shot, so that the Roping flag has an animator to live in.
    anim.controller = world.Load<AnimatorController>("HeroAnimator");
    GameEvent ungrappled;
    rig.hook->OnUngrapple = &ungrappled;
    world.Frames(2);
    GameObject& wall = world.Make("Ledge");
    wall.SetTag("FreeClimb");
    rig.hook->CanBeGrappled(HitOn(wall, {27, 0, 36}));
    EXPECT_TRUE(anim.GetBool(GrappleHook::Roping));
    rig.hook->StartWarp();
    world.Step(0.2);  // mid-turn and mid-flight
    // Without a tween running here, the zero after the release would prove nothing.
    ASSERT_GT(tween::Tween::RunningCount(), 0);
    Tap(world, KeyCode::G);
    EXPECT_EQ(tween::Tween::RunningCount(), 0);
    EXPECT_FALSE(rig.rope->Grappling());
    EXPECT_FALSE(rig.rope->lineRenderer->IsEnabled());
    EXPECT_FALSE(rig.vCam->IsActiveSelf());
    // The gun stays out after this release, unlike after a finished flight or a finished pull.
    EXPECT_TRUE(rig.gun->IsActiveSelf());
    EXPECT_FALSE(anim.GetBool(GrappleHook::Roping));
    EXPECT_EQ(ungrappled.GetInvokeCount(), 1);
    // The flight's end never comes, yet the hero stands upright and falls under gravity again.
    EXPECT_TRUE(rig.body->useGravity);
    // The hero's own up axis in world space. Its y is 1 only when he neither pitches nor rolls;
    // which way he faces does not matter.
    const glm::vec3 up = rig.hero->GetTransform().GetRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1, 1e-4);
    const glm::vec3 stopped = rig.hero->GetTransform().GetPosition();
    world.Step(0.5);
    const glm::vec3 later = rig.hero->GetTransform().GetPosition();
    // Height is left out because he is falling; only sideways drift would mean that the flight
    // still moves him.
    EXPECT_NEAR(glm::distance(glm::vec3(later.x, 0, later.z), glm::vec3(stopped.x, 0, stopped.z)), 0, 0.05);
    EXPECT_FALSE(Log::Contains("FinishGrapple"));
}

TEST_F(GrappleHookTest, TheRopeEndFollowsAPulledBodyAndStaysWhereItWasOnceTheBodyIsGone) {
    Rig rig = MakeRig(world);
    world.Frames(2);
    GameObject& walker = world.Make("Walker");
    walker.SetTag("Human");
    walker.GetTransform().SetPosition({0, 0, 15});
    // The hit point is at y = 1, but the rope's end is taken from the target and not from this
    // point, as the checks below show.
    rig.hook->CanBeGrappled(HitOn(walker, {0, 1, 15}));
    EXPECT_TRUE(rig.hook->pulling);
    world.Frames(1);
    // No figure drawn: the end is its pivot, raised by 0.35.
    EXPECT_NEAR(glm::distance(rig.rope->_end, glm::vec3(0, 0.35f, 15)), 0, 1e-4);
    GameObject& body = world.Make("Body", &walker.GetTransform());
    body.GetTransform().SetLocalPosition({0, 1, 0});
    body.AddComponent<MeshRenderer>();
    world.Frames(1);
    EXPECT_NEAR(glm::distance(rig.rope->_end, glm::vec3(0, 1.35f, 15)), 0, 1e-4);  // the body's middle, raised
    walker.GetTransform().SetPosition({0, 0, 12});
    world.Frames(1);
    const glm::vec3 last = rig.rope->_end;
    EXPECT_NEAR(last.z, 12, 1e-4);
    World::Get().DestroyImmediate(walker);  // gone before the next late step
    world.Frames(3);
    // Compared exactly, because the end has to be kept as it was and not worked out again.
    EXPECT_EQ(rig.rope->_end, last);
    EXPECT_TRUE(rig.rope->Grappling());
    // Losing the target does not end the pull. The rope stays out until this call, which also puts
    // the gun away.
    rig.hook->PullCarEnd();
    EXPECT_FALSE(rig.rope->Grappling());
    EXPECT_FALSE(rig.gun->IsActiveSelf());
    EXPECT_FALSE(rig.hook->pulling);
}

TEST_F(GrappleHookTest, TouchingAClimbableWallOnTheRopeUngrapplesAndClimbs) {
    Rig rig = MakeRig(world);
    auto& climb = rig.hero->AddComponent<character::FreeClimb>();
    world.Frames(2);
    // The pivot is 13 units from the hero, less than the 20 the button asks for, yet the key still
    // shoots. Unlike the ledge, this wall has a collider, so he touches it on the way.
    MakeWall(world, {0, 5, 12}, "FreeClimb");
    Tap(world, KeyCode::F);
    ASSERT_TRUE(rig.rope->Grappling());
    rig.hook->StartWarp();
    world.Step(1.5);
    EXPECT_FALSE(rig.rope->Grappling());
    EXPECT_TRUE(climb.IsClimbing());
    // A tween still running would go on moving the hero while he climbs.
    EXPECT_EQ(tween::Tween::RunningCount(), 0);
    EXPECT_FALSE(rig.gun->IsActiveSelf());
    EXPECT_FALSE(rig.vCam->IsActiveSelf());
}

TEST_F(GrappleHookTest, AYankedCarLosesItsDrivingFliesAtTheHeroAndGetsOneFuseHoweverOftenYanked) {
    Rig rig = MakeRig(world);
    auto& anim = rig.hero->AddComponent<Animator>();
    anim.controller = world.Load<AnimatorController>("HeroAnimator");
    GameObject& car = test::MakeTrafficCar(world, {0, 0.1f, 20});
    world.Frames(2);
    rig.hook->CanBeGrappled(HitOn(car, {0, 0.8f, 19}));
    EXPECT_TRUE(rig.hook->pulling);
    EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("PullCar"));
    EXPECT_EQ(car.GetComponent<Rigidbody>()->mass, 1);
    // The driving component is looked for only after some frames, which also give the pull time to
    // show in the velocity.
    world.Frames(3);
    EXPECT_EQ(car.GetComponent<vehicle::CarController>(), nullptr);
    // The car stands at z = 20 and the hero at the origin, so a negative z speed brings it closer.
    EXPECT_LT(car.GetComponent<Rigidbody>()->GetVelocity().z, -5);  // towards the hero
    EXPECT_GT(car.GetComponent<Rigidbody>()->GetVelocity().y, 1);
    // The margin is wide because the car is moving fast and its pivot need not be where the rope
    // holds it.
    EXPECT_NEAR(glm::distance(rig.rope->_end, car.GetTransform().GetPosition()), 0, 1.0);
    // Yanked again while the first pull is still going on; the count of DamageCar components must
    // stay at one.
    rig.hook->CanBeGrappled(HitOn(car, car.GetTransform().GetPosition()));
    EXPECT_EQ(car.GetComponents<DamageCar>().size(), 1u);
    // The pull ends with the animation: the rope and the gun go.
    world.Step(1.0);
    EXPECT_FALSE(rig.hook->pulling);
    EXPECT_FALSE(rig.rope->Grappling());
    EXPECT_FALSE(rig.gun->IsActiveSelf());
}

TEST_F(GrappleHookTest, AYankedPedestrianDiesAndIsThrownAtTheHeroAsALooseBody) {
    Rig rig = MakeRig(world);
    // glm takes w first, so this quaternion means no rotation.
    GameObject* walker = world.Load<Template>("Pedestrian")->Instantiate({0, 0, 15}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(walker, nullptr);
    world.Frames(2);
    auto* control = walker->GetComponent<vehicle::PedestrianControl>();
    ASSERT_NE(control, nullptr);
    bool died = false;
    // Added before the yank, because the control is gone a few frames after it.
    control->onDeath.AddListener([&] { died = true; });
    rig.hook->CanBeGrappled(HitOn(*walker, {0, 1, 15}));
    // Checked before any frame has run: the death comes within the call itself.
    EXPECT_TRUE(died);
    world.Frames(3);
    EXPECT_EQ(walker->GetComponent<vehicle::PedestrianControl>(), nullptr);
    EXPECT_EQ(walker->GetComponent<NavMeshAgent>(), nullptr);
    auto* body = walker->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->mass, 1);
    // With no constraints and no longer kinematic, the body can tumble freely.
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_LT(body->GetVelocity().z, -5);
}

}  // namespace
}  // namespace sky::game
