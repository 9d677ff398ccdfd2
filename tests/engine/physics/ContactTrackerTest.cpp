#include "engine/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::ContactSpy;
using test::Count;
using test::MakeBall;
using test::MakeBox;

/// A world at 50 fps (one physics step per frame) with a shared contact log.
class ContactTrackerTest : public ::testing::Test {
protected:
    ContactSpy& Spy(GameObject& go, const std::string& label) {
        auto& spy = go.AddComponent<ContactSpy>();
        spy.log = &log;
        spy.label = label;
        return spy;
    }
    /// Entries of one label, without it.
    std::vector<std::string> Of(const std::string& label) const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.text.rfind(label + ":", 0) == 0) out.push_back(e.text.substr(label.size() + 1));
        return out;
    }

    // The log outlives the world, whose teardown still reports exits.
    std::vector<ContactSpy::Entry> log;
    test::TestWorld world{{}, 50};
};

TEST_F(ContactTrackerTest, BodyPassingThroughATriggerGetsEnterThenStayEveryStepThenExit) {
    BoxCollider& gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
    Rigidbody& ball = MakeBall("Ball", {0, 3, 0}, 0.25f, 1, false);
    ball.SetVelocity({0, -5, 0});
    Spy(gate.GetGameObject(), "gate");
    Spy(ball.GetGameObject(), "ball");
    world.Step(1.5);

    for (const std::string side : {"gate", "ball"}) {
        const std::string other = side == "gate" ? "Ball" : "Gate";
        std::vector<int64_t> steps;
        std::vector<std::string> kinds;
        for (const auto& e : log) {
            if (e.text.rfind(side + ":", 0) != 0) continue;
            kinds.push_back(e.text.substr(side.size() + 1));
            steps.push_back(e.step);
        }
        ASSERT_GE(kinds.size(), 3u) << side;
        EXPECT_EQ(kinds.front(), "TriggerEnter " + other);
        EXPECT_EQ(kinds.back(), "TriggerExit " + other);
        for (size_t i = 1; i + 1 < kinds.size(); ++i)
            EXPECT_EQ(kinds[i], "TriggerStay " + other) << i;
        // One callback per step, with no gap, from the step after the enter to the exit.
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_EQ(steps[i], steps[i - 1] + 1) << side << " " << i;
        // 2.5 units of overlap at 5 units per second: about 25 steps inside.
        EXPECT_NEAR(static_cast<double>(kinds.size()), 26.0, 2.0) << side;
    }
    // Within each step the gate (created first) hears before the ball.
    EXPECT_EQ(log[0].text, "gate:TriggerEnter Ball");
    EXPECT_EQ(log[1].text, "ball:TriggerEnter Gate");
}

TEST_F(ContactTrackerTest, BallLandingOnGroundReportsTheCollisionFromEachSide) {
    BoxCollider& ground = MakeBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ball = MakeBall("Ball", {0, 2, 0}, 0.5f, 2);
    auto& ballSpy = Spy(ball.GetGameObject(), "ball");
    auto& groundSpy = Spy(ground.GetGameObject(), "ground");
    Collision atEnter;
    ballSpy.react = [&](ContactSpy& s, const std::string& kind, Collider*) {
        if (kind == "CollisionEnter") atEnter = s.lastCollision;
    };
    world.Step(2);
    ASSERT_FALSE(Of("ball").empty());
    EXPECT_EQ(Of("ball").front(), "CollisionEnter Ground");
    EXPECT_EQ(Count(log, "ball:CollisionEnter Ground"), 1);
    EXPECT_EQ(Count(log, "ground:CollisionEnter Ball"), 1);
    EXPECT_EQ(Of("ball").back(), "CollisionStay Ground");

    // Seen from the ball: the static ground, its normal up, the ground rising towards the ball.
    EXPECT_EQ(atEnter.collider, &ground);
    EXPECT_EQ(atEnter.rigidbody, nullptr);
    EXPECT_EQ(atEnter.gameObject, &ground.GetGameObject());
    EXPECT_EQ(atEnter.root, &ground.GetTransform());
    ASSERT_GE(atEnter.contactCount, 1);
    EXPECT_NEAR(atEnter.GetContact(0).normal.y, 1.f, 1e-3f);
    EXPECT_EQ(atEnter.GetContact(0).thisCollider, ball.GetComponent<Collider>());
    EXPECT_GT(atEnter.relativeVelocity.y, 4.f);
    EXPECT_GT(atEnter.impulse.y, 0.f);
    // Seen from the ground: the ball's body, normal down.
    EXPECT_EQ(groundSpy.lastCollision.rigidbody, &ball);
    EXPECT_LT(groundSpy.lastCollision.GetContact(0).normal.y, -0.99f);

    ball.GetTransform().SetPosition({0, 5, 0});
    world.Frames(2);
    EXPECT_EQ(Of("ball").back(), "CollisionExit Ground");
    EXPECT_EQ(Of("ground").back(), "CollisionExit Ball");
    EXPECT_EQ(groundSpy.lastCollision.contactCount, 0);
}

TEST_F(ContactTrackerTest, ContactsOfAChildColliderReachTheChildAndTheBodyObject) {
    MakeBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& car = world.Make("Car");
    car.GetTransform().SetPosition({0, 1, 0});
    car.AddComponent<Rigidbody>();
    GameObject& bumper = world.Make("Bumper", &car.GetTransform());
    bumper.AddComponent<BoxCollider>().size = {1, 0.5f, 1};
    Spy(car, "car");
    Spy(bumper, "bumper");
    world.Step(1);
    EXPECT_EQ(Count(log, "car:CollisionEnter Ground"), 1);
    EXPECT_EQ(Count(log, "bumper:CollisionEnter Ground"), 1);
    EXPECT_EQ(bumper.GetComponent<Collider>()->GetAttachedRigidbody(), car.GetComponent<Rigidbody>());
}

TEST_F(ContactTrackerTest, IgnoredPairEndsAtOnceAndGetsNoFurtherContacts) {
    BoxCollider& ground = MakeBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ball = MakeBall("Ball", {0, 0.6f, 0});
    Spy(ball.GetGameObject(), "ball");
    Spy(ground.GetGameObject(), "ground");
    world.Step(0.5);
    ASSERT_EQ(Of("ball").back(), "CollisionStay Ground");
    log.clear();

    Collider& ballCollider = *ball.GetComponent<Collider>();
    Physics::IgnoreCollision(ballCollider, ground);
    EXPECT_TRUE(Physics::GetIgnoreCollision(ground, ballCollider));
    // The ground joined the world first, so it hears first.
    EXPECT_EQ(test::Texts(log),
              (std::vector<std::string>{"ground:CollisionExit Ball", "ball:CollisionExit Ground"}));
    log.clear();
    world.Step(1);
    EXPECT_TRUE(log.empty());
    EXPECT_LT(ball.GetPosition().y, -1.f);  // fell through
}

TEST_F(ContactTrackerTest, IgnoringFromInsideAnEnterStopsThatPairOnly) {
    // A detector sphere that ignores everything but the player from its first touch on.
    GameObject& enemy = world.Make("Enemy");
    enemy.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& detector = world.Make("Detector", &enemy.GetTransform());
    auto& sphere = detector.AddComponent<SphereCollider>();
    sphere.SetRadius(3);
    sphere.SetTrigger(true);
    auto& spy = Spy(detector, "detector");
    spy.react = [&](ContactSpy&, const std::string& kind, Collider* other) {
        if (kind == "TriggerEnter" && !other->CompareTag("Player")) Physics::IgnoreCollision(sphere, *other);
    };
    Rigidbody& player = MakeBall("Player", {1, 0, 0}, 0.5f, 1, false);
    player.GetGameObject().SetTag("Player");
    MakeBall("Walker", {-1, 0, 0}, 0.5f, 1, false);
    world.Frames(5);
    EXPECT_EQ(Count(log, "detector:TriggerEnter Player"), 1);
    EXPECT_EQ(Count(log, "detector:TriggerStay Player"), 4);
    EXPECT_EQ(Count(log, "detector:TriggerEnter Walker"), 1);
    EXPECT_EQ(Count(log, "detector:TriggerExit Walker"), 1);
    EXPECT_EQ(Count(log, "detector:TriggerStay Walker"), 0);
}

TEST_F(ContactTrackerTest, TurningASolidIntoATriggerSwitchesTheKindOfContact) {
    BoxCollider& pad = MakeBox("Pad", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ball = MakeBall("Ball", {0, 0.5f, 0});
    Spy(ball.GetGameObject(), "ball");
    world.Step(1);
    ASSERT_EQ(Of("ball").back(), "CollisionStay Pad");
    log.clear();
    const float resting = ball.GetPosition().y;
    pad.SetTrigger(true);
    world.Frames(2);
    EXPECT_EQ(Of("ball"),
              (std::vector<std::string>{"CollisionExit Pad", "TriggerEnter Pad", "TriggerStay Pad"}));
    EXPECT_LT(ball.GetPosition().y, resting);
}

/// What happens to the ball resting in a trigger.
enum class Removal { DisableCollider, Deactivate, Destroy };

class ContactRemovalTest : public ContactTrackerTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(ContactRemovalTest, RemovingAColliderEndsItsContactsWithExitsToTheSurvivor) {
    BoxCollider& zone = MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    Rigidbody& ball = MakeBall("Ball", {0, 0, 0}, 0.5f, 1, false);
    Spy(zone.GetGameObject(), "zone");
    Spy(ball.GetGameObject(), "ball");
    world.Frames(3);
    ASSERT_EQ(Of("zone").back(), "TriggerStay Ball");
    log.clear();
    switch (GetParam()) {
        case Removal::DisableCollider:
            ball.GetComponent<Collider>()->SetEnabled(false);
            break;
        case Removal::Deactivate:
            ball.GetGameObject().SetActive(false);
            break;
        case Removal::Destroy:
            Destroy(&ball.GetGameObject());
            break;
    }
    world.Frames(3);
    // A deferred destruction lets the frame's step run first.
    std::vector<std::string> heard = Of("zone");
    if (GetParam() == Removal::Destroy && !heard.empty() && heard.front() == "TriggerStay Ball")
        heard.erase(heard.begin());
    EXPECT_EQ(heard, std::vector<std::string>{"TriggerExit Ball"});
    // The ball's own object hears of it only while it stays active.
    std::vector<std::string> own = Of("ball");
    if (GetParam() == Removal::Destroy && !own.empty() && own.front() == "TriggerStay Zone")
        own.erase(own.begin());
    const std::vector<std::string> expected = GetParam() == Removal::DisableCollider
                                                  ? std::vector<std::string>{"TriggerExit Zone"}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(own, expected);
}

INSTANTIATE_TEST_SUITE_P(Removals, ContactRemovalTest,
                         ::testing::Values(Removal::DisableCollider, Removal::Deactivate, Removal::Destroy));

/// Who destroys what inside the first trigger enter: its own object (deferred, as game code
/// does), or the other side's object at once (so the other side is gone mid-delivery).
struct DestroyCase {
    const char* name;
    bool destroyerIsBall;
    bool otherAtOnce;
    friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }
};

class DestroyInEnterTest : public ContactTrackerTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyInEnterTest, DestroyingInsideAnEnterIsSafeAndEveryEnterGetsItsExit) {
    const DestroyCase& c = GetParam();
    BoxCollider& gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
    Rigidbody& ball = MakeBall("Ball", {0, 0.5f, 0}, 0.25f, 1, false);
    // A second ball keeps the gate busy, so its contacts are delivered around the destruction.
    MakeBall("Other", {0, -0.5f, 0}, 0.25f, 1, false);
    GameObject& destroyer = c.destroyerIsBall ? ball.GetGameObject() : gate.GetGameObject();
    GameObject& victim =
        c.otherAtOnce ? (c.destroyerIsBall ? gate.GetGameObject() : ball.GetGameObject()) : destroyer;
    Spy(gate.GetGameObject(), "gate");
    Spy(ball.GetGameObject(), "ball");
    auto& spy = Spy(destroyer, "destroyer");
    const Ref<GameObject> gone(victim);
    const bool gateSurvives = &victim != &gate.GetGameObject();
    spy.react = [&](ContactSpy&, const std::string& kind, Collider* other) {
        if (kind != "TriggerEnter" || !gone) return;
        if (c.otherAtOnce && &other->GetGameObject() == gone.Get())
            Runtime::Get().DestroyImmediate(*gone);
        else if (!c.otherAtOnce)
            Destroy(gone.Get());
    };
    world.Frames(4);
    EXPECT_FALSE(gone);
    const std::string label = gateSurvives ? "gate" : "ball";
    const std::string other = gateSurvives ? "Ball" : "Gate";
    ASSERT_NE(GameObject::Find(gateSurvives ? "Gate" : "Ball"), nullptr);
    // Every enter the survivor heard is closed by one exit, and nothing follows it.
    EXPECT_EQ(Count(log, label + ":TriggerEnter " + other), Count(log, label + ":TriggerExit " + other));
    EXPECT_LE(Count(log, label + ":TriggerExit " + other), 1);
    // The world goes on with what is left: the gate and the other ball, or nothing.
    world.Frames(3);
    EXPECT_EQ(PhysicsWorld::Get().GetStats().contacts, gateSurvives ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyInEnterTest,
                         ::testing::Values(DestroyCase{"BallDestroysItself", true, false},
                                           DestroyCase{"GateDestroysItself", false, false},
                                           DestroyCase{"BallDestroysGateAtOnce", true, true},
                                           DestroyCase{"GateDestroysBallAtOnce", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky
