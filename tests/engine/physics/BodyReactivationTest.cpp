// A body taken out of the world and put back, as pooled objects are: deactivating its object or
// disabling the body alone, then bringing it back with new settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::ContactSpy;
using test::MakeBox;

constexpr float kTriggerRadius = 0.5f;
constexpr float kCoreRadius = 0.25f;
const glm::vec3 kStart{-2, 0, 0};
const glm::vec3 kLaunch{5, 0, 0};

/// At 50 fps (one step a frame): a wall to the right of a bolt whose root has a body and a
/// trigger sphere, and whose child "Core" has a solid sphere; the bolt starts inactive.
class BodyReactivationTest : public ::testing::Test {
protected:
    BodyReactivationTest() {
        wall = &MakeBox("Wall", {2, 0, 0}, {1, 4, 4});
        Spy(wall->GetGameObject(), "wall");
        GameObject& go = world.Make("Bolt");
        body = &go.AddComponent<Rigidbody>();
        body->useGravity = false;
        body->constraints = RigidbodyConstraints::FreezeRotation;
        trigger = &go.AddComponent<SphereCollider>();
        trigger->SetRadius(kTriggerRadius);
        trigger->SetTrigger(true);
        Spy(go, "bolt");
        GameObject& core = world.Make("Core", &go.GetTransform());
        solid = &core.AddComponent<SphereCollider>();
        solid->SetRadius(kCoreRadius);
        go.SetActive(false);
    }

    void Spy(GameObject& go, const std::string& label) {
        auto& spy = go.AddComponent<ContactSpy>();
        spy.log = &log;
        spy.label = label;
    }

    /// Brings the bolt back at the start, launched at the wall, the way a pool hands one out.
    void Launch() {
        body->GetTransform().SetPosition(kStart);
        body->SetVelocity(kLaunch);
        body->GetGameObject().SetActive(true);
    }

    GameObject& Bolt() const { return body->GetGameObject(); }

    // The log outlives the world, whose teardown still reports exits.
    std::vector<ContactSpy::Entry> log;
    test::TestWorld world{{}, 50};
    BoxCollider* wall = nullptr;
    Rigidbody* body = nullptr;
    SphereCollider* trigger = nullptr;
    SphereCollider* solid = nullptr;
};

TEST_F(BodyReactivationTest, EachFlightAfterReactivationRepeatsTheFirstOne) {
    struct Flight {
        std::vector<std::string> events;  // "<step in the flight> <text>"
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> velocities;
    };
    std::vector<Flight> flights;
    for (int round = 0; round < 3; ++round) {
        log.clear();
        Flight flight;
        const int64_t start = PhysicsWorld::Get().GetStepCount();
        Launch();
        for (int frame = 0; frame < 50; ++frame) {
            world.Frames(1);
            flight.positions.push_back(body->GetPosition());
            flight.velocities.push_back(body->GetVelocity());
        }
        Bolt().SetActive(false);
        for (const auto& e : log)
            flight.events.push_back(std::to_string(e.step - start) + " " + e.text);
        flights.push_back(std::move(flight));
    }

    // The first flight reaches the wall with both colliders and ends with exits to the wall.
    const Flight& first = flights[0];
    const auto has = [&](const std::string& text) {
        for (const std::string& e : first.events)
            if (e.substr(e.find(' ') + 1) == text) return true;
        return false;
    };
    for (const char* text : {"wall:TriggerEnter Bolt", "wall:CollisionEnter Core", "bolt:CollisionEnter Wall",
                             "wall:TriggerExit Bolt", "wall:CollisionExit Core"})
        EXPECT_TRUE(has(text)) << text;
    EXPECT_LT(first.positions.back().x, 2 - 0.5f - kCoreRadius + 0.05f);
    EXPECT_GT(first.positions.back().x, 0.f);

    for (size_t round = 1; round < flights.size(); ++round) {
        const Flight& again = flights[round];
        EXPECT_EQ(again.events, first.events) << "flight " << round;
        ASSERT_EQ(again.positions.size(), first.positions.size());
        for (size_t i = 0; i < first.positions.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(again.positions[i][axis], first.positions[i][axis], 1e-5f)
                    << "flight " << round << " frame " << i;
                EXPECT_NEAR(again.velocities[i][axis], first.velocities[i][axis], 1e-5f)
                    << "flight " << round << " frame " << i;
            }
        }
    }
}

/// A shape change made while the bolt is inactive, to the root trigger or the child solid.
struct ResizeCase {
    const char* name;
    bool child;
    enum { Setter, Field, Scale } how;
    friend void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }
};

class ResizeWhileInactiveTest : public BodyReactivationTest,
                                public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeWhileInactiveTest, ColliderComesBackWithItsNewSize) {
    const ResizeCase& p = GetParam();
    SphereCollider& c = p.child ? *solid : *trigger;
    const float before = p.child ? kCoreRadius : kTriggerRadius;
    constexpr float after = 1.f;
    Launch();
    world.Frames(1);
    ASSERT_NEAR(c.GetBounds().extents.x, before, 1e-3f);
    Bolt().SetActive(false);
    switch (p.how) {
        case ResizeCase::Setter:
            c.SetRadius(after);
            break;
        case ResizeCase::Field:
            c.radius = after;
            break;
        case ResizeCase::Scale:
            c.GetTransform().SetLocalScale(glm::vec3(after / before));
            break;
    }
    body->GetTransform().SetPosition({0, 5, 0});
    body->GetGameObject().SetActive(true);
    EXPECT_NEAR(c.GetBounds().extents.x, after, 1e-3f);
    EXPECT_NEAR(c.GetBounds().center.y, 5, 1e-4f);
    // A point inside the new sphere, outside the old one and outside the other collider.
    const std::vector<Collider*> found = Physics::OverlapSphere({0, 5 + (after + before) / 2, 0}, 0.01f);
    EXPECT_EQ(found, std::vector<Collider*>{&c});
    world.Frames(2);
    EXPECT_NEAR(c.GetBounds().extents.x, after, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeWhileInactiveTest,
                         ::testing::Values(ResizeCase{"TriggerBySetter", false, ResizeCase::Setter},
                                           ResizeCase{"TriggerByField", false, ResizeCase::Field},
                                           ResizeCase{"TriggerByScale", false, ResizeCase::Scale},
                                           ResizeCase{"SolidBySetter", true, ResizeCase::Setter},
                                           ResizeCase{"SolidByField", true, ResizeCase::Field},
                                           ResizeCase{"SolidByScale", true, ResizeCase::Scale}),
                         [](const auto& info) { return std::string(info.param.name); });

/// How the body is switched off: its whole object, or the body alone.
class SwitchOffTest : public BodyReactivationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SwitchOffTest, CollidersLeaveWithTheirObjectOrStayStaticWithoutTheBody) {
    const bool wholeObject = GetParam();
    Launch();
    world.Frames(5);
    const glm::vec3 stopped = body->GetPosition();
    if (wholeObject)
        Bolt().SetActive(false);
    else
        body->SetEnabled(false);
    world.Frames(5);
    EXPECT_EQ(body->GetTransform().GetPosition(), stopped);
    for (SphereCollider* c : {trigger, solid}) {
        EXPECT_EQ(c->IsInWorld(), !wholeObject) << c->GetGameObject().GetName();
        EXPECT_EQ(c->GetAttachedRigidbody(), nullptr) << c->GetGameObject().GetName();
    }
    // Nothing is left behind where the bolt was, unless its colliders stay there as static ones.
    const std::vector<Collider*> expected =
        wholeObject ? std::vector<Collider*>{} : std::vector<Collider*>{trigger, solid};
    EXPECT_EQ(Physics::OverlapSphere(stopped, 0.1f), expected);

    if (wholeObject)
        Bolt().SetActive(true);
    else
        body->SetEnabled(true);
    for (SphereCollider* c : {trigger, solid})
        EXPECT_EQ(c->GetAttachedRigidbody(), body) << c->GetGameObject().GetName();
    // It flies on at its kept velocity, carrying both colliders (a trigger is placed before each
    // step, so it trails the body by one).
    world.Frames(5);
    const glm::vec3 moved = body->GetPosition();
    EXPECT_NEAR(moved.x - stopped.x, kLaunch.x * 0.1f, 1e-3f);
    EXPECT_NEAR(solid->GetBounds().center.x, moved.x, 1e-4f);
    EXPECT_NEAR(trigger->GetBounds().center.x, moved.x - kLaunch.x * 0.02f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchOffTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "DeactivatedObject" : "DisabledBody");
});

}  // namespace
}  // namespace sky
