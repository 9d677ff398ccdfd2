/*
 * Runs the hero's whole ride in a small game scene: approaching a handle trigger, getting into a
 * car or onto a bike, sitting, and getting out by key, by touch input, or because the vehicle or
 * the hero is lost. The fixture loads the scene, keeps pointers into it and counts the enter and
 * exit events. Tests start an entry with EnterFrom or by input while the hero stands in a trigger,
 * advance frames until a status is reached, and then check that he is free again. Key F is global
 * input state, so a press has to be released before the next ride.
 */
#include "game/core/IkControll.h"
#include "game/vehicles/DriveVehicleCharacter.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>

#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/events/GameEvent.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerVehicleHandler.h"
#include "game/vehicles/CarComponents.h"
#include "kits/character/HealthController.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/BikeParts.h"
#include "kits/vehicle/TrafficManager.h"
#include "kits/vehicle/VehicleInputManager.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

using vehicle::VehicleStatus;

// One frame in seconds; RunUntil likewise counts 60 frames to the second.
constexpr float kDt = 1.f / 60;

/// Degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, so the absolute dot product gives the
    // shorter arc. The min keeps a rounding result just above 1 from turning acos into NaN.
    return glm::degrees(2 * std::acos(std::min(std::abs(glm::dot(a, b)), 1.f)));
}

/// The small Game scene with the hero next to a parked car; entries and exits counted.
class DriveVehicleTest : public ::testing::Test {
protected:
    // GoogleTest's ASSERT macros cannot be used in a constructor, hence EXPECT for the scene load.
    // The listeners are attached before a test can start an entry, so the two counters cover the
    // whole ride.
    DriveVehicleTest() {
        EXPECT_TRUE(world.LoadScene("SmallGame"));
        world.Frames(2);
        hero = GameObject::Find("Hero");
        drive = hero->GetComponent<DriveVehicleCharacter>();
        car = GameObject::Find("ParkedCar");
        parts = car->GetComponent<CarComponents>();
        drive->eventEnterVehicle->AddListener([this] { ++entered; });
        drive->eventExitVehicle->AddListener([this] { ++exited; });
        inputs = vehicle::VehicleInputManager::Instance();
    }
    // The injected key outlives the fixture. The door test ends with F still down, and a failed
    // ASSERT can leave it down too, so it is released here for the next test.
    ~DriveVehicleTest() override { Input::InjectKey(KeyCode::F, false); }

    /// Frames until `done` holds, at most `seconds`; false on a timeout.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
        // The default of 10 seconds allows 600 frames. The condition is checked before each frame,
        // so one that already holds costs no frame, and once more after the last.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            world.Frames(1);
        }
        return done();
    }
    /// A bike from the game's templates, parked at `at`.
    GameObject& MakeBike(const char* name, const glm::vec3& at) {
        GameObject* bike =
            world.Rt().GetAssets().Load<Template>(name)->Instantiate(at, glm::quat(1, 0, 0, 0));
        world.Frames(2);
        return *bike;
    }
    /// Puts the hero on `trigger` facing away from it and starts the entry.
    void EnterFrom(GameObject& vehicle, Transform& trigger) {
        // The offset is about 0.58 units long, which together with the turned heading gives the
        // approach both a distance to cover and an angle to turn.
        hero->GetTransform().SetPositionAndRotation(trigger.GetPosition() + glm::vec3(0.5f, 0, 0.3f),
                                                    glm::angleAxis(glm::radians(200.f), glm::vec3(0, 1, 0)));
        drive->SetPlayerVehicle(&vehicle);
    }
    /// Holds F until the hero is out again.
    bool Leave() {
        // F stays down for the whole exit and is released whether or not the hero got out; the
        // extra frame lets the release be seen before a later press.
        Input::InjectKey(KeyCode::F, true);
        const bool out = RunUntil([this] { return !drive->IsInVehicle(); });
        Input::InjectKey(KeyCode::F, false);
        world.Frames(1);
        return out;
    }
    bool Seated() const {
        return drive->playerCarStatus == vPlayerCarStatus::Sit ||
               drive->playerBikeStatus == vPlayerBikeStatus::Sit;
    }
    // Progress through the current state on layer 0, where 1 means its clip has played through
    // once. Together with Seated() it tells a hero who has finished sitting down from one who has
    // just begun.
    float Clip() const { return hero->GetComponent<Animator>()->GetCurrentStateInfo(0).normalizedTime; }
    void ExpectFreeAndUpright() const {
        const Transform& t = hero->GetTransform();
        EXPECT_EQ(t.GetParent(), nullptr);
        // The dot product with world up is the cosine of the tilt, so this bound lets through
        // about a quarter of a degree.
        EXPECT_GT(glm::dot(t.GetUp(), glm::vec3(0, 1, 0)), 0.99999f) << "pitch and roll are zero";
        EXPECT_FALSE(hero->GetComponent<Rigidbody>()->isKinematic);
        EXPECT_TRUE(drive->characterComponents.collider->IsEnabled());
        EXPECT_TRUE(hero->GetComponent<character::ThirdPersonController>()->IsEnabled());
        EXPECT_TRUE(vehicle::TrafficManager::Instance()->heroCamera->IsActiveSelf());
        EXPECT_FALSE(vehicle::TrafficManager::Instance()->vehicleCamera->IsActiveSelf());
    }

    // Has to stay declared before world, which is built from its path. Members are constructed in
    // this order and destroyed in reverse, so the folder exists for as long as the world does.
    test::ContentFolder content = [] {
        test::ContentFolder c = test::ContentFolder::CopyOfGame();
        c.AddDataScene("SmallGame");
        return c;
    }();
    test::TestWorld world{content.Path()};
    GameObject* hero = nullptr;
    DriveVehicleCharacter* drive = nullptr;
    GameObject* car = nullptr;
    CarComponents* parts = nullptr;
    vehicle::VehicleInputManager* inputs = nullptr;
    int entered = 0;
    int exited = 0;
};

TEST_F(DriveVehicleTest, TheDoorSwingsOnlyInsideItsShareOfEachClip) {
    // State, the share of its clip after which the door may move, the share after which it is still,
    // and where it ends up.
    struct Window {
        vPlayerCarStatus state;
        float from, to, angle;
    };
    const Window windows[] = {{vPlayerCarStatus::OpenDoor, 0.6f, 1.f, 45},
                              {vPlayerCarStatus::RollDoor, 0.5f, 1.f, 0},
                              {vPlayerCarStatus::OutCar, 0.1f, 0.3f, 45},
                              {vPlayerCarStatus::CloseDoor, 0.2f, 0.5f, 0}};
    Transform& door = *parts->door;
    EnterFrom(*car, *parts->handleTrigger);
    // Each range starts inverted, so the first movement sets both ends. A door that never moves in
    // a state leaves 2 as its first share, which fails the upper bound checked at the end.
    float moved[4][2] = {{2, -1}, {2, -1}, {2, -1}, {2, -1}};  // first and last share at which it moved
    float reached[4] = {-1, -1, -1, -1};
    bool leaving = false;
    for (int frame = 0; frame < 60 * 20 && drive->IsInVehicle(); ++frame) {
        // Waits for the sitting clip to end before pressing F, and presses it only once. The key
        // is then held through the exit, and the loop ends when the hero is out or after 1200
        // frames.
        if (Seated() && Clip() >= 1 && !leaving) {
            leaving = true;
            Input::InjectKey(KeyCode::F, true);
        }
        // State, share and rotation are sampled before the frame runs, so a movement is credited
        // to the state in which the frame began, even if the state changes during it.
        const vPlayerCarStatus state = drive->playerCarStatus;
        const float share = Clip();  // what this frame's step reads
        const glm::quat before = door.GetLocalRotation();
        world.Frames(1);
        for (int w = 0; w < 4; ++w) {
            if (windows[w].state != state) continue;
            if (AngleBetween(before, door.GetLocalRotation()) > 1e-3f) {
                moved[w][0] = std::min(moved[w][0], share);
                moved[w][1] = std::max(moved[w][1], share);
            }
            // Overwritten on each frame of the state, so the angle at its end is what remains. It
            // is measured from the identity rotation, the pose in which the door counts as shut.
            reached[w] = glm::degrees(glm::angle(door.GetLocalRotation()));
        }
    }
    EXPECT_FALSE(drive->IsInVehicle());
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(static_cast<int>(windows[w].state));
        // The first movement has to come after the threshold but within two frames of a 0.8 s
        // clip, which is 2 / 60 / 0.8 or about 0.042 of it. For OpenDoor that means between 0.6
        // and about 0.642.
        EXPECT_GT(moved[w][0], windows[w].from);
        EXPECT_LE(moved[w][1], windows[w].to);
        EXPECT_NEAR(reached[w], windows[w].angle, 0.01f);
        // It starts at the first frame past the threshold.
        EXPECT_LT(moved[w][0], windows[w].from + 2 * kDt / 0.8f);
    }
}

TEST_F(DriveVehicleTest, EveryExitReleasesAtItsPointAndLeavesTheHeroUpright) {
    GameObject& bike = MakeBike("TrafficBike", {-20, 0.05f, -20});
    auto* bikeParts = bike.GetComponent<vehicle::BikeParts>();
    // A car on a slope: the trigger point is tilted, the hero must still stand upright beside it.
    car->GetComponent<Rigidbody>()->isKinematic = true;
    // Multiplying from the left rolls the car about the world's Z axis, whatever its heading. The
    // body is made kinematic first, so that physics does not settle the car back onto the ground.
    car->GetTransform().SetRotation(glm::angleAxis(glm::radians(12.f), glm::vec3(0, 0, 1)) *
                                    car->GetTransform().GetRotation());
    struct Case {
        const char* name;
        bool directSit, onBike;
        /// The sequence releases at the first frame past this share of its last clip (0: at once).
        float release;
    };
    const Case cases[] = {{"car", false, false, 0.5f},
                          {"bike", false, true, 0.8f},
                          {"car at once", true, false, 0},
                          {"bike at once", true, true, 0}};
    // The cases share one hero, one car and one bike, so each ride also shows that the one before
    // left them usable. The exit counter runs on across cases and is therefore compared with its
    // value before each exit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive->directSit = c.directSit;
        if (c.onBike)
            EnterFrom(bike, *bikeParts->handleTrigger);
        else
            EnterFrom(*car, *parts->handleTrigger);
        // Seated at once replays the seat's first frame, so its clip never ends.
        ASSERT_TRUE(RunUntil([&] { return Seated() && (c.directSit || Clip() >= 1); }));
        world.Frames(1);  // the seated step itself
        auto* ik = hero->GetComponent<IkControll>();
        ASSERT_NE(ik, nullptr);
        EXPECT_EQ(ik->ikActive, c.onBike) << "a rider's limbs hold the bike";
        if (c.onBike) {
            EXPECT_EQ(ik->rightHandObj.Get(), bikeParts->rightHand.Get());
            EXPECT_EQ(ik->leftHandObj.Get(), bikeParts->leftHand.Get());
            EXPECT_EQ(ik->rightFoot.Get(), bikeParts->rightFoot.Get());
            EXPECT_EQ(ik->leftFoot.Get(), bikeParts->leftFoot.Get());
        }
        const int exitsBefore = exited;
        float lastShare = 0;
        Input::InjectKey(KeyCode::F, true);
        ASSERT_TRUE(RunUntil([&] {
            // Sampled only while the hero is still in the vehicle, so it keeps the share read just
            // before the frame that released him; afterwards Clip() would describe another moment.
            if (drive->IsInVehicle()) lastShare = Clip();
            return !drive->IsInVehicle();
        }));
        Input::InjectKey(KeyCode::F, false);
        world.Frames(1);
        // The same two-frame margin as for the door: a car has to release between 0.5 and about
        // 0.542 of the clip, a bike between 0.8 and about 0.842. Direct exits have no share to
        // measure.
        if (c.release > 0) {
            EXPECT_GT(lastShare, c.release);
            EXPECT_LT(lastShare, c.release + 2 * kDt / 0.8f);
        }
        EXPECT_EQ(exited - exitsBefore, 1);
        EXPECT_FALSE(ik->ikActive);
        ExpectFreeAndUpright();
        const Transform& trigger = c.onBike ? *bikeParts->handleTrigger : *parts->handleTrigger;
        EXPECT_LT(glm::distance(hero->GetTransform().GetPosition(), trigger.GetPosition()), 0.05f);
    }
    EXPECT_FALSE(bikeParts->driving) << "the bike's own rider was thrown off";
}

TEST_F(DriveVehicleTest, ADirectExitTurnsOneStepTowardTheTrigger) {
    drive->directSit = true;
    inputs->controlMode = vehicle::ControlMode::Touch;
    inputs->GetIn();
    EnterFrom(*car, *parts->handleTrigger);
    // Waits until the hero has the seat's rotation as well as the seated status, so the turn made
    // by the exit starts from a settled pose.
    ASSERT_TRUE(RunUntil([&] {
        return Seated() &&
               AngleBetween(hero->GetTransform().GetRotation(), parts->sitPoint->GetRotation()) < 1e-3f;
    }));
    // The angle left to the trigger before the exit. The single frame that follows may take off
    // 250 degrees per second for 1 / 60 s, about 4.17 degrees, and the hero is released with the
    // rest still to go.
    const float facing =
        AngleBetween(hero->GetTransform().GetRotation(), parts->handleTrigger->GetRotation());
    inputs->GetOut();
    world.Frames(1);
    ASSERT_FALSE(drive->IsInVehicle());
    EXPECT_NEAR(AngleBetween(hero->GetTransform().GetRotation(), parts->handleTrigger->GetRotation()),
                facing - 250 * kDt, 0.05f);
    ExpectFreeAndUpright();
    EXPECT_EQ(car->GetComponent<vehicle::AIVehicle>()->GetStatus(), VehicleStatus::EmptyOn);
}

TEST_F(DriveVehicleTest, TheApproachRepeatsTheEntryEventAndTheExitFiresOnce) {
    auto* driver = car->GetComponent<vehicle::AIVehicle>();
    // Set to AI first so that the change to EmptyOn shows. EnterFrom runs no frame, so
    // SetPlayerVehicle has to make that change at once and not in a later update.
    driver->SetStatus(VehicleStatus::AI);
    EnterFrom(*car, *parts->handleTrigger);
    EXPECT_EQ(driver->GetStatus(), VehicleStatus::EmptyOn) << "traffic stops for the hero getting in";
    ASSERT_TRUE(RunUntil([&] { return drive->playerCarStatus == vPlayerCarStatus::OpenDoor; }));
    EXPECT_GT(entered, 3) << "once per frame of the walk to the door";
    ASSERT_TRUE(RunUntil([&] { return Seated() && Clip() >= 1; }));
    EXPECT_EQ(car->GetComponent<vehicle::AIVehicle>()->GetStatus(), VehicleStatus::Player);
    EXPECT_FALSE(parts->driving);
    EXPECT_TRUE(hero->GetTransform().IsChildOf(car->GetTransform()));
    ASSERT_TRUE(Leave());
    EXPECT_EQ(exited, 1);
}

TEST_F(DriveVehicleTest, LosingTheVehicleOrDyingPutsTheHeroOutOnce) {
    struct Case {
        const char* name;
        /// The step at which the trouble comes.
        vPlayerCarStatus at;
        // When set, the test waits for the bike status Sit and does not look at `at`.
        bool onBike;
        std::function<void(GameObject&)> trouble;
    };
    auto destroyed = [](GameObject& v) { Destroy(&v); };
    auto stripped = [](GameObject& v) {  // what the wreck of a yanked car goes through
        if (auto* p = v.GetComponent<CarComponents>()) Destroy(p);
        if (auto* p = v.GetComponent<vehicle::BikeParts>()) Destroy(p);
    };
    auto killed = [this](GameObject&) {
        hero->GetComponent<character::HealthController>()->TakeDamage(1000);
    };
    // The case that kills the hero has to stay last: all cases use the same hero, and nothing in
    // the loop restores his health.
    const Case cases[] = {{"car destroyed at the door", vPlayerCarStatus::OpenDoor, false, destroyed},
                          {"car destroyed while seated", vPlayerCarStatus::Sit, false, destroyed},
                          {"car parts removed while seated", vPlayerCarStatus::Sit, false, stripped},
                          {"bike destroyed while seated", vPlayerCarStatus::Sit, true, destroyed},
                          {"hero killed while seated", vPlayerCarStatus::Sit, false, killed}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "Ride" + std::to_string(n++);
        // Each case needs a vehicle of its own, since the trouble may destroy or strip it. n is
        // already incremented here, so the first car stands at x = -26 and the bike, in the fourth
        // case, at z = -44.
        GameObject& vehicle = c.onBike ? MakeBike("TrafficBike", {-20, 0.05f, -20 - 6.f * n})
                                       : *world.Rt()
                                              .GetAssets()
                                              .Load<Template>("TrafficCar")
                                              ->Instantiate({-20 - 6.f * n, 0.1f, 10}, glm::quat(1, 0, 0, 0));
        vehicle.SetName(name);
        world.Frames(2);
        Transform& trigger = c.onBike ? *vehicle.GetComponent<vehicle::BikeParts>()->handleTrigger
                                      : *vehicle.GetComponent<CarComponents>()->handleTrigger;
        EnterFrom(vehicle, trigger);
        ASSERT_TRUE(RunUntil([&] {
            return c.onBike ? drive->playerBikeStatus == vPlayerBikeStatus::Sit
                            : drive->playerCarStatus == c.at;
        }));
        world.Frames(5);
        // Copied before the trouble, because the trigger may be destroyed along with its vehicle
        // and the reference must not be read after that.
        const glm::vec3 beside = trigger.GetPosition();
        const int exitsBefore = exited;
        c.trouble(vehicle);
        world.Frames(2);
        // A seated hero is a child of the vehicle, so he has to be detached before its destruction
        // takes him along.
        ASSERT_NE(GameObject::Find("Hero"), nullptr) << "the hero did not go with the vehicle";
        EXPECT_FALSE(drive->IsInVehicle());
        EXPECT_EQ(exited - exitsBefore, 1);
        EXPECT_LT(glm::distance(hero->GetTransform().GetPosition(), beside), 0.5f);
        ExpectFreeAndUpright();
        world.Frames(30);
        EXPECT_EQ(exited - exitsBefore, 1) << "and only once";
    }
    for (const Log::Entry& e : Log::Captured())
        EXPECT_NE(e.level, Log::Level::Error) << e.text;
}

TEST_F(DriveVehicleTest, TouchShowsTheButtonInTheTriggerAndPressingItGetsIn) {
    inputs->controlMode = vehicle::ControlMode::Touch;
    GameObject& button = world.Make("BtnGetIn");
    inputs->getInButton = &button;
    Transform& trigger = *parts->handleTrigger;
    // Only the position is set, without SetPlayerVehicle: the offer has to come from the hero
    // standing inside the trigger, and the frames that follow give physics time to report it.
    hero->GetTransform().SetPosition(trigger.GetPosition());
    world.Frames(5);
    // The field holds the trigger's own object, not the car it belongs to.
    EXPECT_EQ(drive->driveAbleVehicle.Get(), &trigger.GetGameObject());
    EXPECT_TRUE(button.IsActiveSelf());
    EXPECT_FALSE(drive->IsInVehicle()) << "standing there does nothing";
    inputs->GetIn();
    world.Frames(3);
    EXPECT_TRUE(drive->gettingOnCar);
    EXPECT_FALSE(button.IsActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return Seated() && Clip() >= 1; }));
    EXPECT_FALSE(button.IsActiveSelf());
    inputs->GetOut();
    ASSERT_TRUE(RunUntil([&] { return !drive->IsInVehicle(); }));
    // Standing beside the door the button is back; walking off hides it and forgets the car.
    world.Frames(3);
    EXPECT_TRUE(button.IsActiveSelf());
    hero->GetTransform().SetPosition(trigger.GetPosition() + glm::vec3(-6, 0, 0));
    world.Frames(3);
    EXPECT_FALSE(button.IsActiveSelf());
    EXPECT_EQ(drive->driveAbleVehicle.Get(), nullptr);
}

TEST_F(DriveVehicleTest, ATriggerWithoutPartsIsReportedOnceAndOffersNothing) {
    inputs->controlMode = vehicle::ControlMode::Touch;
    GameObject& stand = world.Make("Stand");
    stand.GetTransform().SetPosition({-30, 0, 30});
    stand.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& handle = world.Make("Handle", &stand.GetTransform());
    // The tag marks this as a handle trigger, while neither it nor Stand is given CarComponents or
    // BikeParts.
    handle.SetTag("HandleTrigger");
    auto& box = handle.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.SetSize({2, 2, 2});
    // Raising the centre by 1 makes the 2-unit cube reach from the ground to height 2, so a hero
    // placed at the stand's origin is inside it.
    box.SetCenter({0, 1, 0});
    hero->GetTransform().SetPosition({-30, 0, 30});
    inputs->GetIn();
    world.Frames(10);
    // Each matching message adds 1, so ten frames spent in the trigger after GetIn still have to
    // add up to a single report.
    int reports = 0;
    for (const Log::Entry& e : Log::Captured())
        reports += e.text.find("Stand: its handle trigger Stand/Handle has neither") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(drive->IsInVehicle());
    EXPECT_EQ(drive->driveAbleVehicle.Get(), nullptr);
}

TEST_F(DriveVehicleTest, HeldKeyGetsInOnceAndOutOnlyAfterAFreshPress) {
    drive->directSit = true;
    Transform& trigger = *parts->handleTrigger;
    hero->GetTransform().SetPosition(trigger.GetPosition());
    world.Frames(3);
    Input::InjectKey(KeyCode::F, true);
    // Half a second with F held, far longer than a direct entry needs, shows that the press that
    // seats the hero is not also taken as the one that lets him out.
    world.Frames(30);
    EXPECT_TRUE(drive->gettingOnCar) << "holding F seats the hero and keeps him seated";
    Input::InjectKey(KeyCode::F, false);
    world.Frames(2);
    EXPECT_TRUE(drive->gettingOnCar);
    ASSERT_TRUE(Leave()) << "a keyboard player gets out of a direct seat too";
    EXPECT_FALSE(drive->IsInVehicle());
    ExpectFreeAndUpright();
}

TEST_F(DriveVehicleTest, SummonedVehiclesAreEnteredThroughTheSameSequence) {
    GameManager* gm = GameManager::Ins.Get();
    for (bool bike : {false, true}) {
        SCOPED_TRACE(bike ? "bike" : "car");
        bike ? gm->SwitchPlayerToBike() : gm->SwitchPlayerToCar();
        GameObject& own = bike ? *gm->playerBikes[0] : *gm->playerCars[0];
        world.Frames(1);
        EXPECT_FALSE(Log::Contains("does not reach the hero"))
            << "the handle trigger encloses the hero where it appears";
        ASSERT_TRUE(RunUntil([&] { return Seated() && Clip() >= 1; }));
        world.Frames(1);
        EXPECT_TRUE(hero->GetTransform().IsChildOf(own.GetTransform()));
        EXPECT_EQ(own.GetComponent<vehicle::AIVehicle>()->GetStatus(), VehicleStatus::Player);
        ASSERT_TRUE(Leave());
        ExpectFreeAndUpright();
        gm->SwitchBackToPlayer();
        world.Step(1.1);
        // The vehicle just used is switched off and the hero moved 5 units on, so that the bike's
        // pass does not begin beside the car's door.
        own.SetActive(false);
        hero->GetTransform().SetPosition(hero->GetTransform().GetPosition() + glm::vec3(0, 0, -5));
        world.Frames(2);
    }
    // Placed out of reach, the vehicle is brought to the hero rather than the hero walked through walls.
    hero->GetComponent<PlayerVehicleHandler>()->carPos->SetLocalPosition({8, 0, 8});
    // The offset (8, 0, 8) is about 11.3 units long, which puts the car's handle trigger out of
    // the hero's reach and forces the fallback reported in the log.
    gm->SwitchPlayerToCar();
    world.Step(0.6);
    EXPECT_TRUE(Log::Contains("does not reach the hero; the vehicle is moved to him"));
    const CarComponents& own = *gm->playerCars[0]->GetComponent<CarComponents>();
    EXPECT_TRUE(RunUntil([&] { return Seated(); }));
    // Only x and z are compared, so the height of the seat above or below the trigger does not
    // count.
    EXPECT_LT(
        glm::distance(glm::vec2(own.handleTrigger->GetPosition().x, own.handleTrigger->GetPosition().z),
                      glm::vec2(hero->GetTransform().GetPosition().x, hero->GetTransform().GetPosition().z)),
        3.f);
}

}  // namespace
}  // namespace sky::game
