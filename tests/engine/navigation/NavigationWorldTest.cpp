/*
 * Tests how scenes and settings become a navigation mesh: the same bytes for different thread
 * counts, tiles that join, which sources block or carry mesh, and what happens to input that
 * cannot be baked. Most tests build boxes in a TestWorld, bake, then judge the mesh through
 * NavMesh queries; where equality matters, they compare the raw tile data instead. The scene tests
 * at the end start from files in a temporary content folder, which must be written before the
 * TestWorld that reads them. Error counts come from the log of the current world, so cases run in
 * a loop construct a new world each time round.
 */
#include "engine/navigation/NavigationWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "NavTestScene.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationInternals.h"
#include "engine/scene/SceneManager.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

/// Every tile's bytes, in tile order.
std::vector<std::vector<unsigned char>> TileBytes(const dtNavMesh& mesh) {
    // The bytes are copied out, so a result stays usable after a later bake or after its world is
    // gone. Both happen in the tests below.
    std::vector<std::vector<unsigned char>> out;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // The loop runs over the mesh's full tile capacity, and unused slots have no header.
        if (!tile || !tile->header) continue;
        out.emplace_back(tile->data, tile->data + tile->dataSize);
    }
    return out;
}

/// A block of streets: ground with a grid of buildings of varied heights.
void AddBlock(float size, int perSide) {
    test::AddBox("Ground", {0, -0.5f, 0}, {size, 1, size});
    // With size 120 and 6 per side the pitch is 20: buildings are 12 wide, centred at -50, -30 and
    // so on up to 50, with streets of 8 between them. An even count puts a street along x = 0 and
    // another along z = 0.
    const float pitch = size / static_cast<float>(perSide);
    for (int z = 0; z < perSide; ++z)
        for (int x = 0; x < perSide; ++x) {
            // Cycles through five heights from 3 to 19; x = 1, z = 2 gives 13 % 5 = 3 and so 15.
            // Half the height is the centre's y, which stands the building on the ground at y = 0.
            const float h = 3.0f + static_cast<float>((x * 7 + z * 3) % 5) * 4.0f;
            const glm::vec3 c(-size / 2 + pitch * (static_cast<float>(x) + 0.5f), h / 2,
                              -size / 2 + pitch * (static_cast<float>(z) + 0.5f));
            test::AddBox("B", c, {pitch * 0.6f, h, pitch * 0.6f});
        }
}

// Small tiles split even a modest scene into many pieces: 32 cells of 0.3 are 9.6 units, so 120
// units of ground need 13 tiles a side.
NavigationSettings Tiled(int threads) {
    NavigationSettings s;
    s.tileSize = 32;
    s.bakeThreads = threads;
    return s;
}

TEST(NavigationBake, SameMeshWhateverTheThreadCount) {
    test::TestWorld world;
    AddBlock(120, 6);
    NavigationWorld& nav = NavigationWorld::Get();
    ASSERT_TRUE(nav.SetSettings(Tiled(1)));
    ASSERT_TRUE(nav.Bake());
    // Guards the comparison itself: with few tiles, several threads would have hardly any work to
    // finish out of order.
    EXPECT_GT(nav.GetTileCount(), 100);
    const auto single = TileBytes(*DetourNavMesh(nav));
    for (int threads : {7, 15}) {
        ASSERT_TRUE(nav.SetSettings(Tiled(threads)));
        ASSERT_TRUE(nav.Bake());
        // Compared inside EXPECT_TRUE, so a mismatch prints the thread count and not the tile
        // contents.
        EXPECT_TRUE(TileBytes(*DetourNavMesh(nav)) == single) << threads << " threads";
    }
}

TEST(NavigationBake, TilesJoinIntoOneMesh) {
    test::TestWorld world;
    AddBlock(120, 6);
    ASSERT_TRUE(NavigationWorld::Get().SetSettings(Tiled(0)));
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    // Along a street from one edge of the block to the other, across many tiles.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-58, 0, 0}, {58, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The street is straight, so any detour at a tile seam would show as extra length over 58 +
    // 58.
    EXPECT_NEAR(path.GetLength(), 116, 1.0f);
    // Diagonally, weaving between the buildings.
    ASSERT_TRUE(NavMesh::CalculatePath({-58, 0, -58}, {58, 0, 58}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The straight diagonal would be about 164, so the limit leaves some 36 units for weaving.
    EXPECT_LT(path.GetLength(), 200);  // going round every block would be 232
}

struct BlockerCase {
    const char* name;
    bool walkable;
    int area;
    bool enabled;
    bool roofOnMesh;
    bool blocks;
};

TEST(NavigationBake, SourcesBlockCarryMeshOrStayOutAsConfigured) {
    const BlockerCase cases[] = {
        {"walkable", true, NavigationSettings::kWalkableArea, true, true, true},
        {"not walkable", false, NavigationSettings::kWalkableArea, true, false, true},
        {"Not Walkable area", true, NavigationSettings::kNotWalkableArea, true, false, true},
        {"disabled", true, NavigationSettings::kWalkableArea, false, false, false},
    };
    // Each row gets its own world, so the block of one row cannot affect the next.
    for (const BlockerCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        test::AddBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
        // Covers x -3..3 and z -15..15 with its top at y = 2, leaving 5 units of ground free at
        // either end. A way round therefore exists in every row, and the path is complete whether
        // or not the block is in the bake.
        NavMeshSource& block = test::AddBox("Block", {0, 1, 0}, {6, 2, 30});
        block.walkable = c.walkable;
        block.area = c.area;
        block.SetEnabled(c.enabled);
        ASSERT_TRUE(NavigationWorld::Get().Bake());
        NavMeshHit hit;
        // The roof is 0.2 below the point and the ground 2.2, so a radius of 0.5 can find just the
        // roof.
        EXPECT_EQ(NavMesh::SamplePosition({0, 2.2f, 0}, 0.5f, NavMesh::kAllAreas, hit), c.roofOnMesh);
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::kAllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        // Straight across is 16 units and round an end is over 30, so 20 separates the two.
        EXPECT_EQ(path.GetLength() > 20, c.blocks) << path.GetLength();
    }
}

struct SlopeCase {
    const char* name;
    float degrees;
    glm::vec3 scale;
    float up;  // local side of the box that faces up
    bool walkable;
};

TEST(NavigationBake, TopFacesWalkUpToTheMaximumSlopeWhateverTheTransform) {
    // Mirroring flips the winding of the box's triangles and a half turn puts its local underside
    // on top. Both must still give a walkable upper face, so slope has to be judged from
    // world-space geometry.
    const SlopeCase cases[] = {
        {"flat", 0, {1, 1, 1}, 1, true},           {"gentle ramp", 20, {1, 1, 1}, 1, true},
        {"steep ramp", 60, {1, 1, 1}, 1, false},   {"mirrored", 0, {-1, 1, 1}, 1, true},
        {"upside down", 180, {1, 1, 1}, -1, true},
    };
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        NavMeshSource& ramp = test::AddBox("Ramp", {0, 3, 0}, {10, 0.2f, 4});
        ramp.GetTransform().SetEulerAngles({0, 0, c.degrees});
        ramp.GetTransform().SetLocalScale(c.scale);
        NavigationWorld::Get().Bake();
        // The box is 0.2 thick, so half a local unit from its centre lies 0.4 beyond the upper
        // face, within the search radius of 0.5. At 180 degrees the local -y side is the one that
        // ends up above.
        const glm::vec3 top = ramp.GetTransform().TransformPoint({0, 0.5f * c.up, 0});
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(top, 0.5f, NavMesh::kAllAreas, hit), c.walkable);
    }
}

TEST(NavigationBake, TrianglesWalkOnTheSideTheirWindingFaces) {
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "wound up" : "wound down");
        test::TestWorld world;
        GameObject& go = world.Make("Floor");
        go.GetTransform().SetPosition({100, 2, 0});
        NavMeshSource& floor = go.AddComponent<NavMeshSource>();
        floor.shape = NavMeshSourceShape::Triangles;
        // For a, b, c the cross product of b - a and c - a is (0, 100, 0), so that order faces up;
        // swapping the last two of each triangle turns it down. The points are local, which puts
        // the floor around x = 100 at y = 2.
        const glm::vec3 a(-5, 0, -5), b(-5, 0, 5), c(5, 0, 5), d(5, 0, -5);
        floor.triangles =
            up ? std::vector<glm::vec3>{a, b, c, a, c, d} : std::vector<glm::vec3>{a, c, b, a, d, c};
        floor.triangles.push_back({0, 0, 0});  // a stray vertex: logged, ignored
        NavigationWorld::Get().Bake();
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition({100, 2.5f, 0}, 1, NavMesh::kAllAreas, hit), up);
        if (up) {
            EXPECT_NEAR(hit.position.y, 2, test::kHeightSlack);
        }
        // Six vertices make two triangles and the seventh belongs to none. Both windings must
        // report it exactly once, naming the object and the full count.
        int complaints = 0;
        for (const Log::Entry& e : Log::Captured())
            complaints += e.level == Log::Level::Error && e.text.find("Floor") != std::string::npos &&
                          e.text.find("7 vertices") != std::string::npos;
        EXPECT_EQ(complaints, 1);
    }
}

TEST(NavigationBake, AreaOutOfRangeIsLoggedAndBakedAsWalkable) {
    test::TestWorld world;
    test::AddBox("Odd", {0, -0.5f, 0}, {10, 1, 10}, 40);
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("Odd"));
    NavMeshHit hit;
    // Searching the walkable area alone shows that the box was rebaked under that index and not
    // left out.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 1, 1 << NavigationSettings::kWalkableArea, hit));
    EXPECT_EQ(hit.mask, 1 << NavigationSettings::kWalkableArea);
}

struct BadSourceCase {
    const char* name;
    glm::vec3 center;
    glm::vec3 size;
    const char* reason;  // in the error line
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Out of the world or not finite: refused whatever else is baked.
const BadSourceCase kUnbakeable[] = {
    {"at 1e7", {1e7f, 0, 0}, {10, 1, 10}, "outside the world"},
    {"at 1e8", {0, 0, -1e8f}, {10, 1, 10}, "outside the world"},
    {"at 1e30", {1e30f, 0, 1e30f}, {10, 1, 10}, "outside the world"},
    {"NaN", {kNaN, 0, 0}, {10, 1, 10}, "not finite"},
    {"infinite", {0, kInf, 0}, {10, 1, 10}, "not finite"},
    {"endlessly wide", {0, 0, 0}, {kInf, 1, 10}, "not finite"},
};

/// Lines naming `object` at error level that hold `text`.
int ErrorsAbout(const std::string& object, const std::string& text) {
    // Both texts must be in the same line, so a reason logged for another object does not count.
    int count = 0;
    for (const Log::Entry& e : Log::Captured())
        count += e.level == Log::Level::Error && e.text.find(object) != std::string::npos &&
                 e.text.find(text) != std::string::npos;
    return count;
}

TEST(NavigationBakeLimits, SourcesTheBakeCannotTakeAreLeftOutWithOneErrorEach) {
    // Starts from the sources that are refused anywhere and adds three that fail through the grid
    // they would need. At 0.3 per cell, a width of 39000 alone is 130000 cells a side.
    std::vector<BadSourceCase> cases(std::begin(kUnbakeable), std::end(kUnbakeable));
    // Inside the world, but the grid they would make is too large for one bake.
    cases.push_back({"as wide as the world", {0, -0.5f, 0}, {39000, 1, 39000}, "cells"});
    cases.push_back({"far from the town", {15000, 0, 15000}, {10, 1, 10}, "cells"});
    cases.push_back({"two kilometres tall", {0, 1000, 0}, {10, 2000, 10}, "cells high"});

    // Reference bytes of the town by itself. The inner scope ends that world before the loop
    // creates others.
    std::vector<std::vector<unsigned char>> town;
    {
        test::TestWorld world;
        test::AddTestTown();
        ASSERT_TRUE(NavigationWorld::Get().Bake());
        town = TileBytes(*DetourNavMesh(NavigationWorld::Get()));
    }
    for (const BadSourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        test::AddTestTown();
        test::AddBox("Stray", c.center, c.size);
        ASSERT_TRUE(NavigationWorld::Get().Bake());
        // A total of one, and one that names the stray box with its reason, means that the town's
        // own sources raised no complaint.
        EXPECT_EQ(Log::ErrorCount(), 1);
        EXPECT_EQ(ErrorsAbout("Stray", c.reason), 1);
        // The rest bakes as if the stray source were not there.
        EXPECT_TRUE(TileBytes(*DetourNavMesh(NavigationWorld::Get())) == town);
    }
}

TEST(NavigationBakeLimits, SceneOfNothingButUnbakeableSourcesBakesNothing) {
    test::TestWorld world;
    for (const BadSourceCase& c : kUnbakeable)
        test::AddBox(c.name, c.center, c.size);
    // With no usable source left the bake reports failure and leaves no mesh, unlike the test
    // above, where the town remains.
    EXPECT_FALSE(NavigationWorld::Get().Bake());
    EXPECT_FALSE(NavigationWorld::Get().HasNavMesh());
    EXPECT_EQ(Log::ErrorCount(), static_cast<int>(std::size(kUnbakeable)));
    for (const BadSourceCase& c : kUnbakeable)
        EXPECT_EQ(ErrorsAbout(c.name, c.reason), 1) << c.name;
}

TEST(NavigationBakeLimits, SourcesKilometresApartBakeOnGrownTiles) {
    test::TestWorld world;
    ASSERT_TRUE(NavigationWorld::Get().SetSettings(Tiled(0)));
    test::AddBox("Here", {0, -0.5f, 0}, {20, 1, 20});
    // At the configured 32 cells a tile is 9.6 units, so the span of 9020 units would need about
    // 940 tiles along each axis. Distance alone must not get a source refused here: no error is
    // logged and both ends hold mesh.
    test::AddBox("There", {9000, -0.5f, -9000}, {20, 1, 20});
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    EXPECT_EQ(Log::ErrorCount(), 0);
    for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(9000, 0, -9000)}) {
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(p, 1, NavMesh::kAllAreas, hit)) << p.x;
    }
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {9000, 0, -9000}, NavMesh::kAllAreas, path));
    // Nothing connects the two islands, so the path ends on the first one.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

/// A content folder with a two-scene build: a town with an agent, and an empty scene.
class NavigationSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order gives the build indices used below: Town is 0 and Empty is 1.
        test::WriteFile(content.Path() / "build.json", R"({"scenes": ["Town", "Empty"]})");
        test::WriteFile(content.Path() / "scenes/Town.json", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "NavMeshSource", "size": [40, 1, 40]}]},
            {"name": "Enemy", "position": [3, 1.5, 4],
             "components": [{"type": "NavMeshAgent", "baseOffset": 1.5, "speed": 2}]}
        ]})");
        test::WriteFile(content.Path() / "scenes/Empty.json", R"({"objects": []})");
    }
    // Worlds are locals of the test bodies, so they are built after SetUp has filled the folder
    // and are gone before the folder is.
    test::TempDir content;
};

TEST_F(NavigationSceneTest, LoadingASceneBakesItsNavmeshAndPlacesItsAgents) {
    test::TestWorld world(content.Path());
    std::string error;
    ASSERT_TRUE(world.Rt().GetSceneManager().ReadBuildOrder(error)) << error;
    ASSERT_TRUE(world.Rt().GetSceneManager().LoadNow(0, error)) << error;
    // No test code calls Bake here; loading the scene has to do it.
    ASSERT_TRUE(NavigationWorld::Get().HasNavMesh());
    auto* enemy = GameObject::FindObjectOfType<NavMeshAgent>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->IsOnNavMesh());
    EXPECT_EQ(enemy->speed, 2);
    // The agent's baseOffset of 1.5 keeps its origin that far above the mesh, which lies near y =
    // 0.
    EXPECT_NEAR(enemy->GetTransform().GetPosition().y, 1.5f, 0.25f);
    ASSERT_TRUE(enemy->SetDestination({-5, 0, -5}));
    // The way from (3, 4) to (-5, -5) is about 12 units, or 6 seconds at speed 2, so 8 leaves time
    // to speed up and slow down.
    world.Step(8);
    EXPECT_TRUE(Near(enemy->GetTransform().GetPosition(), glm::vec3(-5, 1.5f, -5), 0.3f));

    // The next scene has no sources, so the town's mesh must be dropped and not linger. An empty
    // scene is no error either.
    ASSERT_TRUE(world.Rt().GetSceneManager().LoadNow(1, error)) << error;
    EXPECT_FALSE(NavigationWorld::Get().HasNavMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5, NavMesh::kAllAreas, hit));
    EXPECT_EQ(Log::ErrorCount(), 0);
}

struct SettingsCase {
    const char* name;
    const char* text;
    const char* reason;
};

TEST_F(NavigationSceneTest, MalformedSettingsFileGivesOneErrorAndKeepsTheDefaults) {
    // The reasons locate a fault by its path in the file, with list positions counted from 0: in
    // the areaCosts row the bad 0.5 is entry 1.
    const SettingsCase cases[] = {
        {"broken JSON", R"({"cellSize": )", "malformed JSON"},
        {"unknown setting", R"({"cellSise": 0.3})", "no field \"cellSise\""},
        {"wrong type", R"({"tileSize": "large"})", "at /tileSize: expected an integer"},
        {"negative size", R"({"cellSize": -0.3})", "at /cellSize: -0.3 must be greater than 0"},
        // Finer than a float resolves at the world's edge: Recast's rasteriser smashes its stack.
        {"too fine", R"({"cellSize": 0.001})", "at /cellSize: 0.001 must be 0.01 or more"},
        // A tile border of 134 cells would make every tile's heightfield many times its size.
        {"agent wider than a tile", R"({"agentRadius": 40})", "at /agentRadius: 40 is 134 cells of 0.3"},
        {"steep slope", R"({"agentMaxSlope": 95})", "at /agentMaxSlope"},
        {"unknown partition", R"({"partition": 2})", "at /partition: 2 is not a NavPartition value (0 to 1)"},
        {"cheap area", R"({"areaCosts": [1, 0.5]})", "at /areaCosts/1: cost 0.5 must be 1 or more"},
        {"negative avoidance distance", R"({"farAvoidanceDistance": -1})",
         "at /farAvoidanceDistance: -1 must be 0 or more"},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(content.Path() / "navigation.json", c.text);
        test::TestWorld world(content.Path());
        const NavigationWorld& nav = NavigationWorld::Get();
        // Fatal on purpose, because the next line takes the last log entry, which must exist.
        ASSERT_EQ(Log::ErrorCount(), 1);
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find("navigation.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        // The file is refused as a whole. These two fields are compared with a default-constructed
        // settings object, so the test holds if the defaults change.
        EXPECT_EQ(nav.GetSettings().cellSize, NavigationSettings{}.cellSize);
        EXPECT_EQ(nav.GetSettings().tileSize, NavigationSettings{}.tileSize);
    }
}

TEST_F(NavigationSceneTest, SettingsFileShapesTheBake) {
    // A barrier across the ground with a 2.4-unit gap: open to thin agents, closed to wide ones.
    for (float radius : {0.4f, 1.5f}) {
        SCOPED_TRACE(radius);
        test::WriteFile(content.Path() / "navigation.json",
                        "{\"agentRadius\": " + std::to_string(radius) + ", \"areaNames\": [\"Street\"]}");
        test::TestWorld world(content.Path());
        EXPECT_EQ(NavigationWorld::Get().GetSettings().agentRadius, radius);
        EXPECT_EQ(NavMesh::GetAreaFromName("Street"), 0);
        // The list in the file replaces the default names and is not added to them, so "Jump" is
        // now unknown.
        EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), -1);
        test::AddBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
        // The two barriers cover z -10..-1.2 and 1.2..10, right to the ground's edges, so the gap
        // is the one way across.
        test::AddBox("BarrierA", {0, 1, -5.6f}, {0.5f, 2, 8.8f});
        test::AddBox("BarrierB", {0, 1, 5.6f}, {0.5f, 2, 8.8f});
        ASSERT_TRUE(NavigationWorld::Get().Bake());
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::kAllAreas, path));
        // A radius of 0.4 takes 0.8 from the 2.4 gap and even two extra cells a side leave 0.4
        // open. A radius of 1.5 would need 3, so the path stops on the near side.
        EXPECT_EQ(path.status, radius < 1 ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
        EXPECT_EQ(Log::ErrorCount(), 0);
    }
}

}  // namespace
}  // namespace sky
