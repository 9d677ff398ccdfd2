/*
 * Checks how pedestrians and vehicles are spawned around a player: the order of steps within a
 * frame, the caps, the ring of allowed distances and the rule that nothing appears in view of a
 * camera. The traffic manager holds the settings and the running counts, and the creator reads and
 * raises them as it makes objects from templates. The fixture writes those templates, bakes the
 * ground and wires the manager, so a test has only to set caps or cameras and run frames. Results
 * are read from the counts and, independently, by looking objects up by tag.
 */
#include "kits/vehicle/TrafficCreator.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

#include "VehicleTestKit.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "kits/vehicle/PedestrianControl.h"
#include "kits/vehicle/TrafficManager.h"
#include "support/Builders.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

// The %, X and Z are placeholders for Wheel to fill in, and the text is not valid JSON until it
// has.
constexpr const char* kWheel = R"({"name": "W%", "position": [X, 0.45, Z], "components": [
    {"type": "WheelCollider", "radius": 0.35}]})";

std::string Wheel(const char* name, float x, float z) {
    std::string s = kWheel;
    s.replace(s.find('%'), 1, name);
    s.replace(s.find('X'), 1, std::to_string(x));
    s.replace(s.find('Z'), 1, std::to_string(z));
    return s;
}

class TrafficCreatorTest : public ::testing::Test {
protected:
    // The ground is made before the bake and both before the first frame, so the mesh is there
    // when spawning starts. The caps are left at their defaults for each test to change.
    TrafficCreatorTest() {
        sky::test::MakeGround(300);
        EXPECT_TRUE(NavigationWorld::Get().Bake());
        hero = &world.Make("Hero");
        traffic = &world.Make("Traffic").AddComponent<TrafficManager>();
        traffic->player = &hero->GetTransform();
        Assets& assets = world.Rt().GetAssets();
        traffic->pedestrianPrefabs = {assets.Load<Template>("Walker")};
        traffic->vehiclePrefabs = {assets.Load<Template>("Car")};
        traffic->roadPaths = {&test::MakeCircleRoad(80, 24)};
        creator = &world.Make("Creator").AddComponent<TrafficCreator>();
    }

    /// Objects with `tag` not seen before, recorded where they are now.
    void Collect(const char* tag, std::vector<glm::vec3>& spawns, std::vector<Ref<GameObject>>& seen) {
        // To record where things appeared, this has to run after every frame; called less often,
        // it would note places the objects had already moved on to. An object is recorded once,
        // however often it is found.
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) {
            if (std::find(seen.begin(), seen.end(), Ref<GameObject>(go)) != seen.end()) continue;
            seen.emplace_back(go);
            spawns.push_back(go->GetTransform().GetPosition());
        }
    }

    sky::test::ContentFolder content{
        {"templates/Walker.json", R"({"name": "Walker", "tag": "Human",
            "components": [{"type": "NavMeshAgent", "speed": 1.5}, {"type": "PedestrianControl"}]})"},
        {"templates/Car.json", R"({"name": "Car", "tag": "Vehicle", "components": [
            {"type": "Rigidbody", "mass": 1200},
            {"type": "BoxCollider", "size": [1.8, 1, 4], "center": [0, 0.8, 0]},
            {"type": "CarController"}, {"type": "AIVehicle"}], "children": [)" +
                                   Wheel("FR", 0.8f, 1.3f) + "," + Wheel("FL", -0.8f, 1.3f) + "," +
                                   Wheel("RR", 0.8f, -1.3f) + "," + Wheel("RL", -0.8f, -1.3f) + "]}"}};
    sky::test::TestWorld world{content.Path()};
    GameObject* hero = nullptr;
    TrafficManager* traffic = nullptr;
    TrafficCreator* creator = nullptr;
};

TEST_F(TrafficCreatorTest, TheGameStepRunsBetweenThePedestrianAndTheVehicleStep) {
    traffic->maxPedestrians = 1;
    traffic->maxVehicles = 1;
    struct Seen {
        int pedestrians, vehicles;
    };
    std::vector<Seen> seen;
    // Notes the counts as they stand in the middle of the frame. Looking only after the frame
    // could not tell which step ran first. The callback refers to the local vector, so frames may
    // run only while that is in scope.
    creator->gameStep = [&] { seen.push_back({traffic->currentPedestrians, traffic->currentVehicles}); };
    world.Frames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].pedestrians, 1);  // made before the game step
    EXPECT_EQ(seen[0].vehicles, 0);     // made after it
    EXPECT_EQ(traffic->currentVehicles, 1);
    world.Frames(4);
    EXPECT_EQ(seen.size(), 5u);  // every frame
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Human").size(), 1u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Vehicle").size(), 1u);
    EXPECT_EQ(creator->GetTransform().GetPosition(), hero->GetTransform().GetPosition());
}

TEST_F(TrafficCreatorTest, FillsUpToTheCapsInTheRingAndNeverInView) {
    traffic->maxPedestrians = 12;
    traffic->maxVehicles = 5;
    GameObject& eye = world.Make("Eye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPositionAndRotation({0, 2, 0}, test::Yaw(90));  // looking along +X
    const Camera& camera = eye.AddComponent<Camera>();
    ASSERT_TRUE(creator->IsInView({80, 0, 0}));  // part of the ring and the road is in view
    ASSERT_FALSE(creator->IsInView({-80, 0, 0}));
    std::vector<glm::vec3> spawns;
    std::vector<Ref<GameObject>> seen;
    // Twenty seconds of frames, so that the caps are reached even though part of the ring is
    // barred by the camera.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Frames(1);
        Collect("Human", spawns, seen);
        Collect("Vehicle", spawns, seen);
    }
    EXPECT_EQ(traffic->currentPedestrians, 12);
    EXPECT_EQ(traffic->currentVehicles, 5);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Human").size(), 12u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Vehicle").size(), 5u);
    // 12 pedestrians and 5 vehicles. One more would mean that something was removed and made
    // again, or that a cap was passed for a time.
    ASSERT_EQ(spawns.size(), 17u);
    for (const glm::vec3& p : spawns) {
        SCOPED_TRACE(p.x);
        // The camera never moves, so testing the spots afterwards is the same as testing them at
        // the moment of spawning. The box sits one unit above the spot, at about body height.
        EXPECT_FALSE(camera.GetFrustum().Intersects(Bounds{p + glm::vec3(0, 1, 0), glm::vec3(0.5f)}));
        const float d = std::hypot(p.x, p.z);
        // Distances are flat and from the origin, where the hero stays. Half a unit of slack
        // covers what an object may have moved before it was recorded.
        EXPECT_GE(d, traffic->minSpawnDistance - 0.5f);
        EXPECT_LE(d, traffic->maxSpawnDistance + 0.5f);
    }
    for (GameObject* car : GameObject::FindGameObjectsWithTag("Vehicle")) {
        const AIVehicle& driver = *car->GetComponent<AIVehicle>();
        EXPECT_EQ(driver.GetStatus(), VehicleStatus::AI);
        EXPECT_EQ(driver.path.Get(), traffic->roadPaths[0].Get());
    }

    // Whoever removes a member lowers the count; the creator makes up the difference.
    Destroy(GameObject::FindWithTag("Human"));
    // Destroying the object does not lower the count by itself here. Without this line the manager
    // would still show 12 and no replacement would be made.
    --traffic->currentPedestrians;
    world.Step(2);
    EXPECT_EQ(traffic->currentPedestrians, 12);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Human").size(), 12u);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(TrafficCreatorTest, NothingIsMadeWithoutAPlayerOrWhileEverySpotIsInView) {
    traffic->player.Reset();
    world.Step(2);
    EXPECT_EQ(traffic->currentPedestrians + traffic->currentVehicles, 0);
    traffic->player = &hero->GetTransform();
    // A camera far above looking straight down sees the whole ring.
    GameObject& sky = world.Make("Sky");
    // A quarter turn about X brings the forward axis from +Z to straight down. Unlike the eye in
    // the test above, this camera has no MainCamera tag, and it must hold back spawning all the
    // same.
    sky.GetTransform().SetPositionAndRotation({0, 400, 0},
                                              glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)));
    sky.AddComponent<Camera>();
    world.Step(2);
    EXPECT_EQ(traffic->currentPedestrians + traffic->currentVehicles, 0);
    Destroy(&sky);
    // With the camera gone, one second is enough for both kinds to appear. This shows that the
    // zeros above came from the missing player and the view, not from a setup that could never
    // spawn.
    world.Step(1);
    EXPECT_GT(traffic->currentPedestrians, 0);
    EXPECT_GT(traffic->currentVehicles, 0);
}

}  // namespace
}  // namespace sky::vehicle
