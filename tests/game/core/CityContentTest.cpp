// The shipped city round the story: every place a mission, the route or the delivery sends the
// hero or an enemy to stands in a street, on the navmesh and clear of buildings, and every
// cutscene camera films from the open air.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

// Template names of the mission sites, loaded by both tests below. A site that is not listed here
// is not checked.
constexpr const char* kSites[] = {"MissionSiteLostPackages", "MissionSiteStreetSweep", "MissionSiteAlleyStash",
                                  "MissionSiteGangWar", "MissionSiteBossHunt"};

// Climbs to the topmost parent and compares its name, so a collider nested at any depth under
// "City" counts as part of the city.
bool InCity(const Transform& t) {
    const Transform* root = &t;
    while (root->GetParent())
        root = root->GetParent();
    return root->GetGameObject().GetName() == "City";
}

class CityContentTest : public ::testing::Test {
protected:
    // Loads the real Game scene through the build order, then runs two frames before a test looks
    // at it. The loader's error text goes into the failure message.
    CityContentTest() {
        std::string error;
        SceneManager& sm = world.Rt().GetSceneManager();
        EXPECT_TRUE(sm.ReadBuildOrder(error)) << error;
        EXPECT_TRUE(sm.LoadNow(sm.BuildIndexOf("Game"), error)) << error;
        world.Frames(2);
    }
    /// A city collider straight above or below the point, or nullptr.
    static const GameObject* BuildingOver(const glm::vec3& p) {
        // The ray runs from y 300 down to y -100, so the point's own height does not matter. Every
        // hit is looked at, because something that is not part of the city may be struck before a
        // roof.
        for (const RaycastHit& hit : Physics::RaycastAll({p.x, 300, p.z}, {0, -1, 0}, 400))
            if (hit.transform && InCity(*hit.transform)) return hit.gameObject;
        return nullptr;
    }
    /// A city collider within `radius` of the point, or nullptr.
    static const Collider* BuildingAround(const glm::vec3& p, float radius) {
        // Looks at all overlapping colliders and passes over those outside the city, so a
        // character or a trigger near the point does not count as a building.
        for (const Collider* c : Physics::OverlapSphere(p, radius))
            if (InCity(c->GetTransform())) return c;
        return nullptr;
    }

    test::TestWorld world;
};

TEST_F(CityContentTest, StoryPlacesStandInTheStreetsOnTheNavmesh) {
    std::vector<const Transform*> places;
    for (const char* name : {"SpawnPoint", "MissionCar", "EnemyHive", "ParkedCar", "Walker1", "Walker2"}) {
        const GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        places.push_back(&go->GetTransform());
    }
    const GameObject* delivery = GameObject::Find("Delivery");
    ASSERT_NE(delivery, nullptr);
    // The garage starts hidden, so it is looked up through its parent and not by a scene-wide
    // search.
    const Transform* garage = delivery->GetTransform().Find("Garage");
    ASSERT_NE(garage, nullptr) << "shown once the mission car is taken";
    places.push_back(garage);
    const GameObject* route = GameObject::Find("Route");
    ASSERT_NE(route, nullptr);
    for (int i = 0; i < route->GetTransform().GetChildCount(); ++i)
        places.push_back(&route->GetTransform().GetChild(i));
    // The sites' enemies and pickups, where the missions put them.
    for (const char* site : kSites) {
        Template* t = Runtime::Get().GetAssets().Load<Template>(site);
        ASSERT_NE(t, nullptr) << site;
        // The sites are not in the scene at this point, so each is instantiated to give its
        // children their world positions.
        GameObject* made = t->Instantiate();
        ASSERT_NE(made, nullptr) << site;
        // The cutscene child marks a camera and not a place to stand; the next test checks it by
        // other rules.
        for (int i = 0; i < made->GetTransform().GetChildCount(); ++i)
            if (made->GetTransform().GetChild(i).GetGameObject().GetName() != "Cutscene")
                places.push_back(&made->GetTransform().GetChild(i));
    }
    // A lower bound, so that a route or a site that lost its children cannot pass by leaving the
    // loop little to check.
    ASSERT_GE(places.size(), 40u);
    for (const Transform* t : places) {
        const glm::vec3 p = t->GetPosition();
        SCOPED_TRACE(testing::Message() << t->GetGameObject().GetName() << " at " << p.x << ", " << p.z);
        const GameObject* over = BuildingOver(p);
        EXPECT_EQ(over, nullptr) << "under " << (over ? over->GetName() : "");
        NavMeshHit hit;
        // Sampled at ground level, so a place set above the street still passes as long as the
        // mesh comes within 1.5 units of the point below it.
        EXPECT_TRUE(NavMesh::SamplePosition({p.x, 0, p.z}, 1.5f, NavMesh::kAllAreas, hit));
    }
}

TEST_F(CityContentTest, CutsceneCamerasFilmFromTheOpenAir) {
    std::vector<glm::vec3> shots;
    const GameObject* delivery = GameObject::Find("Delivery");
    ASSERT_NE(delivery, nullptr);
    const Transform* garageShot = delivery->GetTransform().Find("Cutscene");
    ASSERT_NE(garageShot, nullptr);
    // The position of the cutscene object itself counts as a shot, here and for the sites below.
    shots.push_back(garageShot->GetPosition());
    for (const char* site : kSites) {
        GameObject* made = Runtime::Get().GetAssets().Load<Template>(site)->Instantiate();
        ASSERT_NE(made, nullptr);
        const Transform* flyover = made->GetTransform().Find("Cutscene");
        // A site may do without a cutscene. The minimum number of shots further down keeps this
        // from skipping too many.
        if (!flyover) continue;
        shots.push_back(flyover->GetPosition());
        // rfind with position 0 matches only at the start of the name, so "Shot1" is taken and
        // "LastShot" is not.
        for (int i = 0; i < flyover->GetChildCount(); ++i)
            if (flyover->GetChild(i).GetGameObject().GetName().rfind("Shot", 0) == 0)
                shots.push_back(flyover->GetChild(i).GetPosition());
    }
    ASSERT_GE(shots.size(), 9u);
    for (const glm::vec3& p : shots) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
        // A radius of 1 asks for some free room round the camera, not just a point outside the
        // walls.
        const Collider* inside = BuildingAround(p, 1);
        EXPECT_EQ(inside, nullptr) << "inside " << (inside ? inside->GetGameObject().GetName() : "");
    }
}

}  // namespace
}  // namespace sky::game
