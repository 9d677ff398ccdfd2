/*
 * Checks the physics queries (single rays, all hits along a ray, ray batches, sphere casts and
 * sphere overlaps) in small scenes whose distances can be worked out by hand. RayFixture puts
 * boxes on different layers along one line, so the name of the first hit tells which layers and
 * triggers a query let through. Batches are judged against single rays: SameAsSingleRay casts each
 * command again alone and compares the results, so the batch tests rely on Raycast being right.
 * Many checks query straight after objects are placed, without a step, so new colliders must be
 * visible to queries at once.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "engine/physics/Layers.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::MakeBall;
using test::MakeBox;

/// Boxes along +Z: a "Near" on layer 8 at z=5, a "Far" on layer 9 at z=10, and an "Unseen" on
/// "Ignore Raycast" (layer 2) at z=2.
class RayFixture : public ::testing::Test {
protected:
    // The layer names are set here because the tests build their masks from them with GetMask. The
    // boxes are 0.2 thick along Z, so a ray from the origin meets their faces at 1.9, 4.9 and 9.9,
    // not at their centres.
    void SetUp() override {
        Layers::SetLayerName(8, "Near");
        Layers::SetLayerName(9, "Far");
        MakeBox("Unseen", {0, 0, 2}, {1, 1, 0.2f}, false, 2);
        MakeBox("Near", {0, 0, 5}, {1, 1, 0.2f}, false, 8);
        MakeBox("Far", {0, 0, 10}, {1, 1, 0.2f}, false, 9);
    }
    /// Name of the nearest object on the ray from the origin along +Z, or "" for none.
    static std::string First(int mask, float maxDistance = Physics::kInfinity) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, maxDistance, mask)) return "";
        return hit.collider->GetGameObject().GetName();
    }
    // As a member it is built before SetUp runs, so the names and boxes made there have a world to
    // go into.
    test::TestWorld world;
};

TEST_F(RayFixture, RaysHitOnlyTheLayersInTheirMask) {
    struct Case {
        int mask;
        float maxDistance;
        const char* first;
    };
    // The default mask skips "Unseen" on layer 2, while kAllLayers meets it first. The face of
    // "Far" is at 9.9, so a reach of 9 falls short and 9.95 is enough. Nothing stands on layer 0,
    // and mask 0 selects no layer.
    const Case cases[] = {
        {Physics::kDefaultRaycastLayers, Physics::kInfinity, "Near"},
        {Physics::kAllLayers, Physics::kInfinity, "Unseen"},
        {Layers::GetMask("Far"), Physics::kInfinity, "Far"},
        {Layers::GetMask("Near", "Far"), Physics::kInfinity, "Near"},
        {1 << 2, Physics::kInfinity, "Unseen"},
        {Layers::GetMask("Far"), 9.f, ""},
        {Layers::GetMask("Far"), 9.95f, "Far"},
        {1 << 0, Physics::kInfinity, ""},
        {0, Physics::kInfinity, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(First(c.mask, c.maxDistance), c.first) << "mask " << c.mask;
}

TEST_F(RayFixture, HitDescribesPointNormalDistanceAndTheBody) {
    GameObject& body = world.Make("Body");
    body.GetTransform().SetPosition({0, 0, 20});
    auto& rb = body.AddComponent<Rigidbody>();
    rb.useGravity = false;
    // The collider sits on a child of the body, so the hit has two different objects to report.
    GameObject& part = world.Make("Part", &body.GetTransform());
    part.GetTransform().SetLocalPosition({0, 0, -1});
    auto& box = part.AddComponent<BoxCollider>();
    RaycastHit hit;
    // The direction has length 2, yet the expected distance is 18.5 world units and not 9.25, so
    // the direction's length must not scale the result. The mask keeps "Near" and "Far" from
    // stopping the ray first.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, Layers::GetMask("Default")));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.rigidbody, &rb);
    // The transform and gameObject belong to the body; the part that was struck is reached through
    // the collider.
    EXPECT_EQ(hit.transform, &body.GetTransform());
    EXPECT_EQ(hit.gameObject, &body);
    // The part is at 20 - 1 = 19 and its box reaches 0.5 towards the ray, which gives 18.5.
    EXPECT_NEAR(hit.distance, 18.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 18.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
}

TEST_F(RayFixture, RaycastAllListsEveryColliderOnceNearestFirst) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 50, Physics::kAllLayers);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits)
        names.push_back(h.collider->GetGameObject().GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Unseen", "Near", "Far"}));
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_LT(hits[i - 1].distance, hits[i].distance);

    // Into a kept list: the same hits, whatever the list held before.
    std::vector<RaycastHit> kept(5);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, kept, 50, Physics::kAllLayers), hits.size());
    ASSERT_EQ(kept.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(kept[i].collider, hits[i].collider);
        EXPECT_FLOAT_EQ(kept[i].distance, hits[i].distance);
    }
    // A miss returns 0 and empties the list, so hits of an earlier query can't be taken for new
    // ones.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}, kept, 50, Physics::kAllLayers), 0u);
    EXPECT_TRUE(kept.empty());
}

TEST_F(RayFixture, TriggersAreHitAsTheFlagOrTheGlobalSettingSays) {
    // The trigger stands in front of "Near" on the same layer, so the mask can't tell them apart
    // and the name returned shows whether triggers counted.
    MakeBox("Zone", {0, 0, 4}, {2, 2, 0.2f}, true, 8);
    const int mask = Layers::GetMask("Near");
    auto first = [&](QueryTriggerInteraction q) {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask, q)
                   ? hit.collider->GetGameObject().GetName()
                   : "";
    };
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Zone");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Near");
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Zone");
    // The global setting decides only for UseGlobal; an explicit Collide still hits the trigger
    // below.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Near");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Zone");
    // The sphere reaches z = 4.5, short of the face of "Near" at 4.9, so the trigger is the only
    // thing it could find. With no flag given, the overlap follows the global setting.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 4}, 0.5f, mask).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 4}, 0.5f, mask, QueryTriggerInteraction::Collide).size(), 1u);
}

TEST_F(RayFixture, DegenerateQueriesFindNothing) {
    // Comparisons with NaN are false, so a range check such as "less than zero" would let it
    // through; origins, directions and centres are each tried with it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, 0));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -5));
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {nan, 0, 1}, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
    // A sphere of radius 0 doesn't fall back to a thin ray: it finds nothing, although a ray along
    // this line would hit "Near".
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 50, 0));
    // The centre lies inside "Near", and a zero radius still finds nothing.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 0).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 3, 0).empty());
    EXPECT_TRUE(Physics::OverlapSphere({nan, 0, 5}, 3).empty());
}

/// Whether a batch hit is the hit a single Raycast of the command reports (or both are none).
::testing::AssertionResult SameAsSingleRay(const RaycastCommand& c, const RaycastHit& batch) {
    RaycastHit single;
    const bool hit = Physics::Raycast(c.origin, c.direction, single, c.maxDistance, c.layerMask, c.triggers);
    // A null collider marks a miss in a batch, since a batch entry has no return value of its own.
    if (!hit) {
        if (!batch.collider) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "batch hit " << batch.collider->GetGameObject().GetName()
                                             << ", the single ray nothing";
    }
    // The single ray has hit by now, so its collider can be named; the batch's may still be null
    // and is tested before use.
    if (batch.collider != single.collider)
        return ::testing::AssertionFailure() << "batch hit "
                                             << (batch.collider ? batch.collider->GetGameObject().GetName() : "nothing")
                                             << ", the single ray " << single.collider->GetGameObject().GetName();
    // Floats are compared exactly, with no tolerance: a batch may reach its answer by another
    // route but must give the same numbers.
    if (batch.distance != single.distance || batch.point != single.point || batch.normal != single.normal ||
        batch.rigidbody != single.rigidbody || batch.gameObject != single.gameObject)
        return ::testing::AssertionFailure() << "same collider, other hit details";
    return ::testing::AssertionSuccess();
}

TEST_F(RayFixture, ABatchOfRaysFindsWhatEachRayFindsAlone) {
    MakeBox("Zone", {0, 0, 4}, {2, 2, 0.2f}, true, 8);
    // The ball's surface is at z = 7 - 0.3 = 6.7 on the line x = 0.6. From z = 6 that is 0.7
    // ahead, so the ray of length 2 hits it and the ray of length 0.5 doesn't.
    MakeBall("Ball", {0.6f, 0, 7}, 0.3f, 1, false);
    using Q = QueryTriggerInteraction;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Neighbours first (they share one walk), then rays far apart and degenerate ones.
    const std::vector<RaycastCommand> commands = {
        {{0, 0, 0}, {0, 0, 1}, 50, Physics::kDefaultRaycastLayers, Q::UseGlobal},  // the trigger
        {{0, 0, 0}, {0, 0, 1}, 50, Physics::kDefaultRaycastLayers, Q::Ignore},     // the trigger ignored
        {{0.2f, 0, 0}, {0, 0, 1}, 50, Layers::GetMask("Far"), Q::Ignore},          // a layer mask
        {{0, 0, 0}, {0, 0, -1}, 50, Physics::kAllLayers, Q::Collide},              // nothing behind
        {{0, 0, 0}, {0, 0, 1}, 3, Physics::kAllLayers, Q::Collide},                // "Ignore Raycast" seen
        {{0.6f, 0, 6}, {0, 0, 1}, 2, Physics::kDefaultRaycastLayers, Q::Ignore},   // a ball just ahead
        {{0.6f, 0, 6}, {0, 0, 1}, 0.5f, Physics::kDefaultRaycastLayers, Q::Ignore}, // short of it
        {{0, 3, 5}, {0, -1, 0}, 10, Physics::kAllLayers, Q::Ignore},               // down onto Near
        {{40, 0, 0}, {-1, 0, 0.25f}, 100, Physics::kAllLayers, Q::Collide},        // far off, slanting in
        {{0, 0, -20}, {0, 0, 1}, 100, Physics::kAllLayers, Q::Ignore},             // a long lone ray
        {{0, 0, 0}, {0, 0, 1}, 50, 0, Q::Collide},                                 // mask 0
        {{0, 0, 0}, {0, 0, 0}, 50, Physics::kAllLayers, Q::Collide},               // no direction
        {{nan, 0, 0}, {0, 0, 1}, 50, Physics::kAllLayers, Q::Collide},             // not a number
        {{0, 0, 0}, {0, 0, 1}, -1, Physics::kAllLayers, Q::Collide},               // negative length
    };
    // Both settings are run because the first command uses UseGlobal: it finds "Zone" with
    // triggers on and "Near" with them off, while the commands that name their own flag must not
    // change.
    for (const bool globalTriggers : {true, false}) {
        Physics::SetQueriesHitTriggers(globalTriggers);
        std::vector<RaycastHit> hits(commands.size());
        hits[3].collider = hits[0].collider;  // a miss clears what the list held
        // The return value is the number of commands that hit, not the number cast; the loop below
        // counts the colliders to check it.
        const size_t found = Physics::RaycastBatch(commands, hits);
        size_t expected = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            EXPECT_TRUE(SameAsSingleRay(commands[i], hits[i])) << "command " << i << ", triggers " << globalTriggers;
            expected += hits[i].collider ? 1 : 0;
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(hits[0].collider->GetGameObject().GetName(), globalTriggers ? "Zone" : "Near");
        EXPECT_EQ(hits[1].collider->GetGameObject().GetName(), "Near");
        EXPECT_EQ(hits[2].collider->GetGameObject().GetName(), "Far");
        EXPECT_EQ(hits[5].collider->GetGameObject().GetName(), "Ball");
        EXPECT_EQ(hits[6].collider, nullptr);
    }
}

TEST(RaycastBatchTest, ManyShortRaysAmongMovingBodiesMatchSingleRays) {
    test::TestWorld world;
    test::MakeGround(200);
    // Falling and resting balls and boxes on a grid: rays down through them, four close together
    // at each spot (as a car's wheels), more of them than one batch walk takes.
    for (int i = 0; i < 30; ++i) {
        // Six columns and five rows, 6 units apart: i = 8 is column 2, row 1, so x = -3 and z =
        // -9. Both the integer division and the remainder are needed before the cast to float.
        const float x = static_cast<float>(i % 6) * 6 - 15, z = static_cast<float>(i / 6) * 6 - 15;
        MakeBall("Ball", {x + 0.5f, 1 + static_cast<float>(i % 3), z}, 0.4f);
        // Crates with odd i go on layer 8, which some of the rays below leave out of their mask.
        MakeBox("Crate", {x - 0.8f, 0.5f, z + 0.7f}, {1, 1, 1}, false, i % 2 ? 8 : 0);
    }
    // The bodies are moved from where they were created, so a batch that looked at old positions
    // would differ from the truth. The highest balls start at y = 3, level with the ray origins,
    // and drop roughly 0.45 in this time.
    world.Step(0.3);
    std::vector<RaycastCommand> commands;
    for (int i = 0; i < 30; ++i) {
        const float x = static_cast<float>(i % 6) * 6 - 15, z = static_cast<float>(i / 6) * 6 - 15;
        // The first offset lies over the crate and the last over the ball; the other two pass
        // beside both. At every third spot the mask leaves out layer 8, so at i = 3 the ray goes
        // through the crate.
        for (const glm::vec2 wheel : {glm::vec2(-0.8f, 0.7f), glm::vec2(0.8f, 0.7f), glm::vec2(-0.8f, -0.7f),
                                      glm::vec2(0.5f, 0.f)})
            commands.push_back({{x + wheel.x, 3, z + wheel.y}, {0, -1, 0}, 3.5f,
                                i % 3 ? Physics::kAllLayers : ~(1 << 8), QueryTriggerInteraction::Ignore});
    }
    // 30 spots with four rays each give 120 commands; this guards against the scene being cut down
    // until one walk could take them all.
    ASSERT_GT(commands.size(), 64u);
    std::vector<RaycastHit> hits(commands.size());
    EXPECT_GT(Physics::RaycastBatch(commands, hits), 0u);
    int ground = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_TRUE(SameAsSingleRay(commands[i], hits[i])) << "command " << i;
        // The collider test comes first, so a miss adds 0 and is never dereferenced.
        ground += hits[i].collider && hits[i].collider->GetGameObject().CompareTag("Ground");
    }
    // Both what stands on the ground and the ground itself are found.
    EXPECT_GT(ground, 0);
    EXPECT_LT(ground, static_cast<int>(commands.size()));
    // Fewer hits kept than commands: the extra commands are not cast.
    std::vector<RaycastHit> two(2);
    // The size of the hit list limits the batch: only the first two commands are cast, so the
    // result is 0, 1 or 2, the sum of two bools.
    EXPECT_EQ(Physics::RaycastBatch(commands, two), static_cast<size_t>((hits[0].collider != nullptr) + (hits[1].collider != nullptr)));
}

TEST_F(RayFixture, SphereCastFindsWhatAThinRayPassesBy) {
    // The ray along x = 0.8 misses the 1-unit boxes; a sphere of radius 0.5 touches Near.
    RaycastHit hit;
    // The box ends at x = 0.5, so the ray passes 0.3 beside it. The sphere touches its edge when
    // the centre is 0.4 before the face (0.3, 0.4 and 0.5 form a right triangle), at z = 4.5,
    // which lies between the bounds below.
    EXPECT_FALSE(Physics::Raycast({0.8f, 0, 0}, {0, 0, 1}, hit, 50));
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 50));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Near");
    EXPECT_GT(hit.distance, 4.f);
    EXPECT_LT(hit.distance, 5.f);
}

TEST(RaycastTieTest, OfCollidersHitAtOneDistanceTheOneLongestInTheWorldIsReported) {
    test::TestWorld world;
    // Four boxes of one size in one place: a ray meets them all at the same distance. Others
    // around them give the ray tree a shape to change as colliders leave and come back.
    for (int i = 0; i < 40; ++i)
        MakeBox("Filler", {static_cast<float>(i % 8) * 3 - 12, 0, static_cast<float>(i / 8) * 3 + 10}, {1, 1, 1});
    // Kept in creation order, as the loop below takes them out and puts them back in that order.
    // The fillers begin at z = 10, behind the stack, so they can't be the nearest hit.
    std::vector<BoxCollider*> stack;
    for (const char* name : {"A", "B", "C", "D"})
        stack.push_back(&MakeBox(name, {0, 0, 5}, {1, 1, 1}));
    auto nearest = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50) ? hit.collider->GetGameObject().GetName() : "";
    };
    EXPECT_EQ(nearest(), "A");
    // Leaving and coming back puts a collider last in line.
    const char* expected[] = {"B", "C", "D", "A"};
    for (size_t i = 0; i < stack.size(); ++i) {
        // The order starts as A, B, C, D. When A returns it becomes B, C, D, A and B is reported;
        // when B returns it becomes C, D, A, B. After all four the order is the first one again.
        stack[i]->GetGameObject().SetActive(false);
        stack[i]->GetGameObject().SetActive(true);
        world.Step(0.02);
        EXPECT_EQ(nearest(), expected[i]) << "after " << stack[i]->GetGameObject().GetName() << " came back";
    }
}

// What counts is the nearest surface, not the centre: A, B and the ball all come within 2.5 of the
// origin, so radius 3 finds them and radius 2 finds none.
TEST(OverlapSphereTest, FindsCollidersInRangeInCreationOrderFilteredByMask) {
    test::TestWorld world;
    MakeBox("A", {3, 0, 0}, {1, 1, 1}, false, 0);
    MakeBox("B", {-3, 0, 0}, {1, 1, 1}, false, 9);
    MakeBox("Far", {30, 0, 0}, {1, 1, 1});
    MakeBall("Ball", {0, 3, 0});
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (const Collider* c : cs)
            out.push_back(c->GetGameObject().GetName());
        return out;
    };
    // All three are equally near, so distance can't decide the order; creation order does.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"A", "B", "Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, 1 << 9)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2)), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace sky
