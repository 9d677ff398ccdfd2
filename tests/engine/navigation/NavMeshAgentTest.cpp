/*
 * Walks agents over a navigation mesh baked from a small test town and checks where they end up
 * and what they report on the way. The usual course is to add the town, bake, make an agent, give
 * it a destination, run frames or seconds of simulated time, and then read its transform. The
 * fixture does the first steps before each test; the lifecycle tests do them by hand because the
 * order itself is what they vary. A few helpers look into the Detour crowd behind the engine for
 * state that agents don't report themselves.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "NavTestScene.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationInternals.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/render/Camera.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

// Distance over the ground plane, leaving out y, so that mesh height and base offset don't enter
// into arrival checks.
float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::AddTestTown();
        // The town has to be in the world before the bake, which builds the mesh from it. A fatal
        // failure in SetUp makes gtest skip the test body, so no test runs without a mesh.
        ASSERT_TRUE(NavigationWorld::Get().Bake());
    }
    /// An agent configured before it wakes, as a scene file configures it.
    NavMeshAgent& MakeAgent(const glm::vec3& at, float baseOffset = 0) {
        GameObject& go = world.Make("Agent" + std::to_string(++made));
        go.SetActive(false);
        go.GetTransform().SetPosition(at);
        // On an inactive object the component's enabling waits for SetActive(true), and by then
        // both position and base offset are set. Otherwise the agent would first be placed with
        // the default offset.
        NavMeshAgent& agent = go.AddComponent<NavMeshAgent>();
        agent.baseOffset = baseOffset;
        go.SetActive(true);
        return agent;
    }
    test::TestWorld world;
    int made = 0;
};

TEST_F(NavMeshAgentTest, ReachesItsDestinationAroundTheWallStoppingAtTheStoppingDistance) {
    const glm::vec3 goal(5, 0, 0);
    for (float stopping : {0.0f, 1.5f, 3.0f}) {
        SCOPED_TRACE(stopping);
        NavMeshAgent& agent = MakeAgent({-5, 0, 0});
        agent.stoppingDistance = stopping;
        ASSERT_TRUE(agent.SetDestination(goal));
        EXPECT_TRUE(agent.HasPath());
        EXPECT_FALSE(agent.IsPathPending());
        EXPECT_NEAR(Flat(agent.GetDestination(), goal), 0, 0.3f);
        // Before moving, the remaining distance is the length of the path around the wall.
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, goal, NavMesh::kAllAreas, path));
        EXPECT_NEAR(agent.GetRemainingDistance(), path.GetLength(), 0.5f);

        // Starts with the distance before any movement, so the first frame is compared as well; 15
        // seconds of frames follow.
        std::vector<float> remaining{agent.GetRemainingDistance()};
        for (int frame = 0; frame < 60 * 15; ++frame) {
            world.Frames(1);
            remaining.push_back(agent.GetRemainingDistance());
        }
        // The distance left may rise by no more than 0.05 from one frame to the next, which rules
        // out turning back or jumping to a longer path on the way.
        for (size_t i = 1; i < remaining.size(); ++i)
            ASSERT_LE(remaining[i], remaining[i - 1] + 0.05f) << "frame " << i;
        EXPECT_LE(remaining.back(), stopping + 0.1f);
        // Together with the line above this brackets the stop: for a stopping distance of 1.5 the
        // agent must halt with 1.2 to 1.6 left, so running on to the goal fails too.
        EXPECT_GE(remaining.back(), stopping - 0.3f);
        EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), goal), stopping, 0.3f);
        EXPECT_LT(glm::length(agent.GetVelocity()), 0.05f);
        EXPECT_TRUE(agent.IsOnNavMesh());
        // The arrived agent stands near the goal the next pass uses, where it would get in the way
        // of the next agent.
        Destroy(&agent.GetGameObject());
        world.Frames(1);
    }
}

TEST_F(NavMeshAgentTest, BaseOffsetHoldsTheTransformAboveTheMesh) {
    // Placed from a transform already hovering at its offset, as enemy templates are.
    NavMeshAgent& agent = MakeAgent({-10, 2.5f, -15}, 2.5f);
    ASSERT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(agent.GetTransform().GetPosition().y, 2.5f, test::kHeightSlack);
    ASSERT_TRUE(agent.SetDestination({10, 0, -15}));
    // Both start beyond any height in the scene, so the first frame replaces them.
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        world.Frames(1);
        lowest = std::min(lowest, agent.GetTransform().GetPosition().y);
        highest = std::max(highest, agent.GetTransform().GetPosition().y);
    }
    EXPECT_NEAR(lowest, 2.5f, 0.25f);
    EXPECT_NEAR(highest, 2.5f, 0.25f);
    // Shows the agent really travelled; standing still would pass the height checks just as well.
    EXPECT_GT(agent.GetTransform().GetPosition().x, -5);
    // Sinking the offset lowers the transform onto the mesh.
    agent.baseOffset = 0;
    world.Frames(1);
    EXPECT_NEAR(agent.GetTransform().GetPosition().y, 0, 0.25f);
}

TEST_F(NavMeshAgentTest, DisablingFreezesTheAgentAndEnablingPutsItBackWithoutAPath) {
    NavMeshAgent& agent = MakeAgent({-10, 0, -15});
    ASSERT_TRUE(agent.SetDestination({10, 0, -15}));
    world.Step(1);
    agent.SetEnabled(false);
    const glm::vec3 frozen = agent.GetTransform().GetPosition();
    // It covered more than one unit before being disabled, so the frozen place differs from the
    // starting place.
    EXPECT_GT(frozen.x, -9);
    world.Step(2);
    EXPECT_EQ(agent.GetTransform().GetPosition(), frozen);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.SetDestination({10, 0, -15}));
    // Disabling takes the agent out of the crowd altogether, and it was the only one there.
    EXPECT_EQ(NavigationWorld::Get().GetCrowdAgentCount(), 0);

    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    // A second of running with no new order shows that the old destination is forgotten, not
    // merely hidden from HasPath.
    world.Step(1);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), frozen), 0, 0.05f);
    EXPECT_TRUE(agent.SetDestination({10, 0, -15}));
    world.Step(8);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), {10, 0, -15}), 0, 0.3f);
}

TEST_F(NavMeshAgentTest, WarpMovesTheAgentAndDropsItsPath) {
    NavMeshAgent& agent = MakeAgent({-10, 0, -15}, 1);
    ASSERT_TRUE(agent.SetDestination({10, 0, -15}));
    world.Step(0.5);
    ASSERT_TRUE(agent.Warp({15, 0, 15}));
    // Warp takes a point on the mesh and the base offset of 1 comes on top, so a target at y 0
    // puts the transform at y 1.
    EXPECT_TRUE(Near(agent.GetTransform().GetPosition(), glm::vec3(15, 1, 15), 0.25f));
    EXPECT_FALSE(agent.HasPath());
    world.Step(1);
    EXPECT_TRUE(Near(agent.GetTransform().GetPosition(), glm::vec3(15, 1, 15), 0.25f));

    // Nowhere near the mesh, or nowhere at all: nothing moves.
    const glm::vec3 before = agent.GetTransform().GetPosition();
    EXPECT_FALSE(agent.Warp({100, 0, 100}));
    EXPECT_FALSE(agent.Warp({std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    EXPECT_FALSE(agent.SetDestination({0, std::numeric_limits<float>::infinity(), 0}));
    EXPECT_EQ(agent.GetTransform().GetPosition(), before);
    EXPECT_TRUE(agent.IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, StoppedAgentBrakesKeepsItsPathAndResumes) {
    NavMeshAgent& agent = MakeAgent({-10, 0, -15});
    ASSERT_TRUE(agent.SetDestination({10, 0, -15}));
    world.Step(1);
    agent.isStopped = true;
    world.Step(1);
    EXPECT_LT(glm::length(agent.GetVelocity()), 0.01f);
    // Taken after a full second of braking, so the next second measures drift alone and not the
    // stopping distance.
    const glm::vec3 halted = agent.GetTransform().GetPosition();
    world.Step(1);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), halted), 0, 0.01f);
    EXPECT_TRUE(agent.HasPath());
    // Stopping only pauses: the path and the distance left remain, and clearing the flag resumes
    // the walk without a new SetDestination.
    EXPECT_GT(agent.GetRemainingDistance(), 5);

    agent.isStopped = false;
    world.Step(8);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), {10, 0, -15}), 0, 0.3f);

    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.GetRemainingDistance(), 0);
}

/// What game code reads of an agent.
struct Answers {
    bool hasPath, pathPending, onMesh;
    float remaining;
    glm::vec3 velocity, destination, position;
    // Compares each member, floats exactly, so two equal readings mean that nothing the agent
    // reports has changed at all.
    bool operator==(const Answers&) const = default;
};

Answers Read(const NavMeshAgent& agent) {
    // The values follow the order of the members in Answers. Neighbours share a type, so a swap
    // would compile and put values under the wrong names.
    return {agent.HasPath(),
            agent.IsPathPending(),
            agent.IsOnNavMesh(),
            agent.GetRemainingDistance(),
            agent.GetVelocity(),
            agent.GetDestination(),
            agent.GetTransform().GetPosition()};
}

/// The crowd's record of the agent (found where the agent stands).
const dtCrowdAgent* CrowdAgentOf(const NavMeshAgent& agent) {
    dtCrowd* crowd = DetourCrowd(NavigationWorld::Get());
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(i);
        // Matches by ground position and takes the first active record within 0.001. It therefore
        // needs the transform and the crowd to agree, as they do between frames, and agents that
        // don't stand on the same spot.
        if (ag->active && Flat(GlmVec(ag->npos), agent.GetTransform().GetPosition()) < 1e-3f) return ag;
    }
    // Records a failure but lets the test go on. Callers treat the null as false, so a missing
    // agent doesn't crash them, yet the test still fails.
    ADD_FAILURE() << "the agent is not in the crowd";
    return nullptr;
}

/// True while the crowd still works on the agent's move request.
bool HasMoveRequest(const NavMeshAgent& agent) {
    const dtCrowdAgent* ag = CrowdAgentOf(agent);
    return ag && ag->targetState != DT_CROWDAGENT_TARGET_NONE;
}

/// True when the crowd samples velocities round the agent's neighbours.
bool SamplesAvoidance(const NavMeshAgent& agent) {
    const dtCrowdAgent* ag = CrowdAgentOf(agent);
    return ag && (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
}

TEST_F(NavMeshAgentTest, ArrivedAgentLeavesTheCrowdsRequestStillStandsInTheWayAndWalksAgain) {
    NavMeshAgent& agent = MakeAgent({-10, 0, -15});
    agent.stoppingDistance = 1;
    ASSERT_TRUE(agent.SetDestination({-4, 0, -15}));
    int frames = 0;
    // Stops as soon as the crowd drops the request, with a limit of 360 frames so that an agent
    // which fails to arrive ends in the assertion below and not in an endless loop.
    while (HasMoveRequest(agent) && frames < 60 * 6) {
        world.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(HasMoveRequest(agent)) << "still on its move request after arriving";
    const Answers arrived = Read(agent);
    EXPECT_TRUE(arrived.hasPath);
    EXPECT_FALSE(arrived.pathPending);
    EXPECT_TRUE(arrived.onMesh);
    EXPECT_NEAR(arrived.remaining, 1, 0.1f);
    EXPECT_EQ(arrived.velocity, glm::vec3(0));
    EXPECT_NEAR(Flat(arrived.destination, {-4, 0, -15}), 0, 0.3f);
    world.Step(1);
    // A whole second later every answer is identical to the last bit: the arrived agent neither
    // creeps nor loses its path.
    EXPECT_EQ(Read(agent), arrived);

    // Another agent walking through the spot goes round it (or pushes it): it is still a body.
    NavMeshAgent& walker = MakeAgent({-9, 0, -15});
    // The walker goes from x = -9 to x = -1 along the same line, and the arrived agent stands near
    // x = -5, right in its way.
    ASSERT_TRUE(walker.SetDestination({-1, 0, -15}));
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        world.Frames(1);
        closest =
            std::min(closest, Flat(agent.GetTransform().GetPosition(), walker.GetTransform().GetPosition()));
    }
    // The two bodies may overlap by at most 0.15; walking straight through would bring the centres
    // close to 0.
    EXPECT_GT(closest, agent.radius + walker.radius - 0.15f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.GetVelocity(), glm::vec3(0));

    // A new destination puts it back on a request, stopped or not.
    agent.isStopped = true;
    ASSERT_TRUE(agent.SetDestination({-10, 0, -5}));
    // Checked before any frame has run: SetDestination itself restores the request, even while the
    // agent is stopped.
    EXPECT_TRUE(HasMoveRequest(agent));
    world.Step(1);
    // It had halted about 1 unit short of (-4, 0, -15), so staying within 2 of that point means
    // the stop flag held it despite the new request.
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), {-4, 0, -15}), 2.0f);
    agent.isStopped = false;
    world.Step(8);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), {-10, 0, -5}), agent.stoppingDistance, 0.3f);
    EXPECT_FALSE(HasMoveRequest(agent));
    EXPECT_TRUE(agent.HasPath());
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.GetRemainingDistance(), 0);
}

TEST_F(NavMeshAgentTest, AgentsFarFromTheMainCameraSteerBySeparationAlone) {
    // A copy, so changes to it count only once SetSettings has accepted them.
    NavigationSettings settings = NavigationWorld::Get().GetSettings();
    settings.farAvoidanceDistance = 20;
    ASSERT_TRUE(NavigationWorld::Get().SetSettings(settings));
    NavMeshAgent& near = MakeAgent({-10, 0, -15});
    NavMeshAgent& far = MakeAgent({10, 0, 15});
    near.obstacleAvoidance = NavAvoidance::High;
    ASSERT_TRUE(near.SetDestination({-10, 0, 15}));
    ASSERT_TRUE(far.SetDestination({10, 0, -15}));
    GameObject& eye = world.Make("Eye");
    // Kept inactive while the camera is added, so the first frame runs without an active camera.
    eye.SetActive(false);
    eye.GetTransform().SetPosition({-15, 2, -15});
    eye.AddComponent<Camera>();
    world.Frames(1);
    EXPECT_TRUE(SamplesAvoidance(near));
    EXPECT_TRUE(SamplesAvoidance(far)) << "no camera: nothing changes";

    eye.SetActive(true);  // a camera that is not the main one
    world.Frames(1);
    EXPECT_TRUE(SamplesAvoidance(far));
    eye.SetTag("MainCamera");
    // Seen from the eye at (-15, -15) on the ground plane, the near agent is about 5 away and the
    // far one about 39, on either side of the limit of 20. Moving the eye to (15, 15) below turns
    // these distances round.
    world.Frames(1);
    EXPECT_TRUE(SamplesAvoidance(near));
    EXPECT_FALSE(SamplesAvoidance(far));
    // The camera moves to the other side: the two swap.
    eye.GetTransform().SetPosition({15, 2, 15});
    world.Frames(1);
    EXPECT_FALSE(SamplesAvoidance(near));
    EXPECT_TRUE(SamplesAvoidance(far));
    // Zero switches the distance rule off: both agents sample again although one is still far
    // beyond the old limit.
    settings.farAvoidanceDistance = 0;
    ASSERT_TRUE(NavigationWorld::Get().SetSettings(settings));
    world.Frames(1);
    EXPECT_TRUE(SamplesAvoidance(near));
    EXPECT_TRUE(SamplesAvoidance(far));
}

TEST_F(NavMeshAgentTest, TurnsTowardsItsVelocityOnlyWhenAsked) {
    NavMeshAgent& turning = MakeAgent({-10, 0, -15});
    NavMeshAgent& fixed = MakeAgent({-10, 0, 15});
    fixed.updateRotation = false;
    ASSERT_TRUE(turning.SetDestination({10, 0, -15}));
    ASSERT_TRUE(fixed.SetDestination({10, 0, 15}));
    world.Step(2);
    EXPECT_GT(turning.GetTransform().GetForward().x, 0.99f);
    // Both agents walk along +x. This one still faces +z, the direction it was created with, while
    // the other has turned to face its path.
    EXPECT_NEAR(fixed.GetTransform().GetForward().z, 1, 1e-5f);
}

TEST_F(NavMeshAgentTest, MovingTheTransformMovesTheAgentAlongTheMesh) {
    NavMeshAgent& agent = MakeAgent({-3, 0, 0});
    // Game code walks it straight at the wall, a little each frame, as a chase does.
    for (int frame = 0; frame < 60; ++frame) {
        // Sixty steps of 0.1 add up to 6 units, so from x = -3 the agent would end at x = 3, past
        // the wall, if the mesh did not hold it back.
        agent.GetTransform().SetPosition(agent.GetTransform().GetPosition() + glm::vec3(0.1f, 0, 0));
        world.Frames(1);
    }
    const glm::vec3 at = agent.GetTransform().GetPosition();
    // Held at the edge of the mesh beside the wall's face (x = -0.25).
    EXPECT_LE(at.x, -0.25f - test::kEdgeNear + 0.05f);
    // The lower bound shows that it was pushed right up to the wall and did not get stuck earlier.
    EXPECT_GE(at.x, -0.25f - test::kEdgeFar);
    EXPECT_TRUE(agent.IsOnNavMesh());
    // A long jump warps it.
    agent.GetTransform().SetPosition({15, 0, -15});
    world.Frames(1);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), {15, 0, -15}), 0, 0.1f);
    // Walking on from the new place shows that the agent itself moved there, and not just its
    // transform.
    ASSERT_TRUE(agent.SetDestination({15, 0, -10}));
    world.Step(4);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), {15, 0, -10}), 0, 0.3f);
}

/// Game code late in the frame, after the crowd's step has begun: it asks the agent, or places
/// or turns its transform once.
class LateProbe : public Component {
public:
    void LateUpdate() override {
        if (!agent) return;
        if (ask) {
            // The agent is asked before the transform is read: the question finishes the crowd's
            // step, so the position on the next line is the finished one.
            velocity = agent->GetVelocity();
            position = GetTransform().GetPosition();
        }
        // The exchange hands over the value and empties the optional in one go. LateUpdate runs
        // every frame, and without this the agent would be put back each time.
        if (placeAt) GetTransform().SetPosition(*std::exchange(placeAt, std::nullopt));
        if (turnTo) GetTransform().SetRotation(*std::exchange(turnTo, std::nullopt));
    }
    // While this is null the probe does nothing. It sits on the agent's own object, so its
    // GetTransform is the agent's transform.
    NavMeshAgent* agent = nullptr;
    bool ask = false;
    std::optional<glm::vec3> placeAt;
    std::optional<glm::quat> turnTo;
    glm::vec3 velocity{0.0f};
    glm::vec3 position{0.0f};
};

TEST_F(NavMeshAgentTest, GameCodeLateInTheFrameSeesAndKeepsAWholeStep) {
    NavMeshAgent& agent = MakeAgent({-10, 0, -15});
    auto& probe = agent.GetGameObject().AddComponent<LateProbe>();
    probe.agent = &agent;
    ASSERT_TRUE(agent.SetDestination({10, 0, -15}));
    world.Step(1);
    // Asking mid-frame finishes the step: what it answers is what the frame ends with.
    probe.ask = true;
    world.Frames(1);
    EXPECT_EQ(probe.velocity, agent.GetVelocity());
    EXPECT_EQ(probe.position, agent.GetTransform().GetPosition());
    EXPECT_GT(glm::length(probe.velocity), 0.5f);
    probe.ask = false;
    // A place set late keeps, and the next step walks on from it.
    const glm::vec3 moved = agent.GetTransform().GetPosition() + glm::vec3(0, 0, 1);
    probe.placeAt = moved;
    world.Frames(1);
    EXPECT_EQ(agent.GetTransform().GetPosition(), moved);
    world.Frames(1);
    // One frame of travel at 60 fps is speed / 60, so speed / 30 allows two. A step that went on
    // from the old place would be about 1 unit off.
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), moved), agent.speed / 30);
    // A turn set late keeps while the crowd still moves the agent on.
    const glm::quat back = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    const glm::vec3 before = agent.GetTransform().GetPosition();
    // The agent is walking along +x and would normally be turned to face that way; this rotation
    // makes it face -z, so a lost turn shows at once.
    probe.turnTo = back;
    world.Frames(1);
    EXPECT_EQ(agent.GetTransform().GetRotation(), back);
    EXPECT_GT(agent.GetTransform().GetPosition().x, before.x);
}

TEST_F(NavMeshAgentTest, UnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    NavMeshAgent& agent = MakeAgent({-10, 0, -15});
    ASSERT_TRUE(agent.SetDestination({12, 10, 12}));  // the tower's roof
    EXPECT_TRUE(agent.IsPathPartial());
    world.Step(12);
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), {12, 0, 12}), 4.0f);
    // The agent ends at ground height: it stops beside the tower and is not lifted to the roof at
    // y = 10.
    EXPECT_NEAR(agent.GetTransform().GetPosition().y, 0, 0.25f);
}

TEST_F(NavMeshAgentTest, SpeedAndAreaMaskAreFollowed) {
    NavMeshAgent& slow = MakeAgent({-15, 0, -15});
    NavMeshAgent& fast = MakeAgent({-15, 0, 15});
    slow.speed = 1;
    fast.speed = 4;
    ASSERT_TRUE(slow.SetDestination({15, 0, -15}));
    ASSERT_TRUE(fast.SetDestination({15, 0, 15}));
    world.Step(3);
    // After 3 seconds the expected x is -12 at speed 1 and -3 at speed 4. The tolerance covers the
    // time spent speeding up, which costs the faster agent more distance.
    EXPECT_NEAR(slow.GetTransform().GetPosition().x, -15 + 3 * 1, 0.6f);
    EXPECT_NEAR(fast.GetTransform().GetPosition().x, -15 + 3 * 4, 1.0f);
    EXPECT_LE(glm::length(fast.GetVelocity()), 4.01f);

    // Kept to area 0, an agent asked onto the strip stops at its edge.
    NavMeshAgent& kept = MakeAgent({15, 0, 0});
    // Area n is bit n of the mask, so this single bit leaves the agent one area to walk on. The
    // destination at x = 27 lies on the strip beyond x = 20, outside that area, which is why the
    // path is partial.
    kept.areaMask = 1 << NavigationSettings::kWalkableArea;
    world.Frames(1);
    ASSERT_TRUE(kept.SetDestination({27, 0, 0}));
    EXPECT_TRUE(kept.IsPathPartial());
    world.Step(5);
    // Short of x = 20 by up to its radius: avoidance keeps its body off the edge of what it may walk.
    EXPECT_LE(kept.GetTransform().GetPosition().x, 20.1f);
    EXPECT_GT(kept.GetTransform().GetPosition().x, 19.0f);
}

// Uses no fixture because the agents must exist before there is a mesh.
TEST(NavMeshAgentLifecycle, AgentsWaitForTheBakeAndWarnWhenFarFromTheMesh) {
    test::TestWorld world;
    NavMeshAgent& early = world.Make("Early").AddComponent<NavMeshAgent>();
    early.GetTransform().SetPosition({5, 0, 5});
    GameObject& faraway = world.Make("Faraway");
    faraway.GetTransform().SetPosition({200, 0, 200});
    NavMeshAgent& lost = faraway.AddComponent<NavMeshAgent>();
    EXPECT_FALSE(early.IsOnNavMesh());
    EXPECT_FALSE(early.SetDestination({-5, 0, -5}));  // no mesh yet: refused, no crash
    EXPECT_EQ(early.GetRemainingDistance(), 0);
    EXPECT_EQ(early.GetVelocity(), glm::vec3(0));
    EXPECT_FALSE(early.Warp({1, 0, 1}));
    world.Frames(2);

    test::AddTestTown();
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    // No frame has run since the bake, so it is the bake itself that puts waiting agents on the
    // mesh.
    EXPECT_TRUE(early.IsOnNavMesh());
    EXPECT_FALSE(lost.IsOnNavMesh());
    int warnings = 0;
    for (const Log::Entry& e : Log::Captured())
        warnings += e.text.find("Faraway") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(lost.SetDestination({5, 0, 5}));
    // Warp is the way back for an agent that found no mesh near it: SetDestination was refused
    // just above, yet a warp to a point on the mesh puts it in place.
    EXPECT_TRUE(lost.Warp({15, 0, 15}));
    EXPECT_TRUE(lost.IsOnNavMesh());

    ASSERT_TRUE(early.SetDestination({-5, 0, -5}));  // round the wall's end
    world.Step(10);
    EXPECT_NEAR(Flat(early.GetTransform().GetPosition(), {-5, 0, -5}), 0, 0.3f);
}

TEST(NavMeshAgentLifecycle, RebakingKeepsAgentsAndTheirDestinations) {
    test::TestWorld world;
    test::AddTestTown();
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    NavMeshAgent& agent = world.Make("A").AddComponent<NavMeshAgent>();
    agent.GetTransform().SetPosition({-10, 0, -15});
    // The agent was added at the origin and then moved; this frame lets it follow its transform
    // before it is given a destination.
    world.Frames(1);
    ASSERT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({10, 0, -15}));
    world.Step(1);
    // The mesh is replaced in the middle of the walk. No second SetDestination follows, so
    // arriving shows that the destination outlived the old mesh.
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    EXPECT_TRUE(agent.HasPath());
    world.Step(8);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), {10, 0, -15}), 0, 0.3f);
}

TEST(NavMeshAgentLifecycle, CrowdGrowsPastItsConfiguredSize) {
    test::TestWorld world;
    NavigationSettings settings;
    settings.maxAgents = 4;
    ASSERT_TRUE(NavigationWorld::Get().SetSettings(settings));
    test::AddTestTown();
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 10; ++i) {
        NavMeshAgent& agent = world.Make("A" + std::to_string(i)).AddComponent<NavMeshAgent>();
        // Lanes 4 units apart, from z = -18 to z = 18, keep the agents out of each other's way, so
        // each should reach x = -5 undisturbed.
        agent.GetTransform().SetPosition({-15, 0, -18 + 4.0f * static_cast<float>(i)});
        world.Frames(1);
        ASSERT_TRUE(agent.SetDestination({-5, 0, -18 + 4.0f * static_cast<float>(i)}));
        agents.push_back(&agent);
    }
    // Ten agents in a crowd set up for 4: the extra ones are taken in, not refused.
    EXPECT_EQ(NavigationWorld::Get().GetCrowdAgentCount(), 10);
    world.Step(6);
    for (NavMeshAgent* agent : agents)
        EXPECT_NEAR(agent->GetTransform().GetPosition().x, -5, 0.3f);
}

/// Final positions of a crowd of agents crossing each other's paths.
std::vector<glm::vec3> RunCrossingCrowd() {
    // Local to the call, so the world is torn down on return and a second run starts afresh.
    test::TestWorld world;
    test::AddTestTown();
    NavigationWorld::Get().Bake();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        // Even agents go from x = -15 to x = -3 and odd ones the other way, with z mirrored. Agent
        // 0 walks from (-15, -18) to (-3, 18) and agent 1 from (-3, -16.8) to (-15, 16.8), so
        // their paths cross.
        const float z = -18 + 1.2f * static_cast<float>(i);
        const bool left = i % 2 == 0;
        NavMeshAgent& agent = world.Make("A" + std::to_string(i)).AddComponent<NavMeshAgent>();
        agent.GetTransform().SetPosition({left ? -15.0f : -3.0f, 0, z});
        world.Frames(1);
        agent.SetDestination({left ? -3.0f : -15.0f, 0, -z});
        agents.push_back(&agent);
    }
    // Recorded after the spawning loop, since a frame runs for each new agent and the earlier ones
    // are already walking by then.
    std::vector<glm::vec3> starts;
    for (NavMeshAgent* agent : agents)
        starts.push_back(agent->GetTransform().GetPosition());
    world.Step(3);
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < agents.size(); ++i) {
        out.push_back(agents[i]->GetTransform().GetPosition());
        // Without this check, two runs in which nobody moved would also compare equal.
        EXPECT_GT(glm::distance(out[i], starts[i]), 3.0f) << "agent " << i << " hardly moved";
    }
    return out;
}

TEST(NavMeshAgentDeterminism, SameInputsGiveTheSameCrowdMotion) {
    const std::vector<glm::vec3> first = RunCrossingCrowd();
    const std::vector<glm::vec3> second = RunCrossingCrowd();
    // Positions are compared exactly, with no tolerance, so the smallest difference in update
    // order or arithmetic between the runs fails the test.
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace sky
