/*
 * Checks layer names and the collision matrix at three levels: on a bare LayerTable, through the
 * Layers and Physics facades, and as loaded from a layers.json in the content directory. The file
 * tests write their JSON before they build the TestWorld, because its contents must already be in
 * force, or its error logged, once the world exists. The last test follows an ignored pair into
 * the simulation, where it has to end a contact that is already running.
 */
#include "engine/physics/LayerTable.h"

#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestKit.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(LayerTableTest, BuiltInNamesAndUserNames) {
    test::TestWorld world;
    LayerTable table;
    const std::pair<int, const char*> builtIn[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}, {3, ""}};
    for (const auto& [layer, name] : builtIn) {
        EXPECT_EQ(table.GetName(layer), name);
        // Layer 3 has no name, and an empty name finds no layer, so the reverse lookup is skipped
        // for it.
        if (*name) {
            EXPECT_EQ(table.Find(name), layer);
        }
    }
    EXPECT_TRUE(table.SetName(8, "Player"));
    EXPECT_EQ(table.Find("Player"), 8);
    // Errors are counted from here, so the three refusals below must add exactly one each: a
    // built-in layer, one past the range and one before it.
    const int errors = Log::ErrorCount();
    EXPECT_FALSE(table.SetName(4, "Lava"));
    EXPECT_FALSE(table.SetName(32, "Beyond"));
    EXPECT_FALSE(table.SetName(-1, "Before"));
    EXPECT_EQ(Log::ErrorCount(), errors + 3);
    EXPECT_EQ(table.GetName(4), "Water");
    EXPECT_EQ(table.GetName(40), "");
    EXPECT_EQ(table.Find(""), -1);
    EXPECT_EQ(table.Find("Nobody"), -1);
}

TEST(LayerTableTest, CollisionMatrixIsSymmetric) {
    LayerTable table;
    EXPECT_FALSE(table.IsIgnored(3, 9));
    EXPECT_TRUE(table.SetIgnored(3, 9, true));
    EXPECT_TRUE(table.IsIgnored(9, 3));
    // A set bit in the mask means the two layers collide, so ignoring the pair clears bit 9 for
    // layer 3 and bit 3 for layer 9.
    EXPECT_EQ(table.GetCollisionMask(3) & (1u << 9), 0u);
    EXPECT_EQ(table.GetCollisionMask(9) & (1u << 3), 0u);
    EXPECT_TRUE(table.SetIgnored(9, 3, false));
    EXPECT_FALSE(table.IsIgnored(3, 9));
}

TEST(LayerTableTest, FacadeMasksByName) {
    test::TestWorld world;
    Layers::SetLayerName(8, "Player");
    Layers::SetLayerName(9, "Enemy");
    EXPECT_EQ(Layers::GetMask("Player", "Enemy"), (1 << 8) | (1 << 9));
    // Names may be literals or std::string in one call: layer 0 gives 1 and layer 4 gives 16,
    // together 17.
    EXPECT_EQ(Layers::GetMask("Default", std::string("Water")), 1 | (1 << 4));
    EXPECT_EQ(Layers::LayerToName(9), "Enemy");
    // An unknown name adds no bit and logs an error, while the known names still count.
    // NameToLayer returns -1 for it, which must not be used as a shift count.
    EXPECT_EQ(Layers::GetMask("Player", "Ghost"), 1 << 8);
    EXPECT_TRUE(Log::Contains("no layer is named \"Ghost\""));
    EXPECT_EQ(Layers::NameToLayer("Ghost"), -1);
}

TEST(LayerTableTest, ContentFileNamesLayersAndIgnoresPairs) {
    test::TempDir content;
    test::WriteFile(content.Path() / "layers.json",
                    R"({"layers": {"8": "Player", "9": "Enemy", "0": "Default"}, "ignore": [[8, 9]],
                        "collidesOnlyWith": {"13": [8, 12]}})");
    test::TestWorld world(content.Path());
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    // The file lists the pair as [8, 9]; asking with the layers swapped gives the same answer.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 10));
    // Layer 13 touches its two listed layers and nothing else, not even itself.
    for (int layer = 0; layer < LayerTable::kCount; ++layer)
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(13, layer), layer != 8 && layer != 12) << layer;
    // Giving layer 0 the name it already has is accepted; a different name for a built-in layer is
    // an error, as the RenamesBuiltIn case shows.
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// One broken layers.json: name becomes the test's suffix, text is the file's content, and reason
// is a fragment the logged error must contain.
struct BadFile {
    const char* name;
    const char* text;
    const char* reason;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
    // struct's raw bytes.
    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

class BadLayerFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadLayerFileTest, MalformedFileIsOneErrorAndChangesNothing) {
    test::TempDir content;
    test::WriteFile(content.Path() / "layers.json", GetParam().text);
    test::TestWorld world(content.Path());
    const PhysicsWorld& physics = PhysicsWorld::Get();
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("layers.json")) << Log::Captured().back().text;
    EXPECT_TRUE(Log::Contains(GetParam().reason)) << Log::Captured().back().text;
    // Several cases name layer 8 correctly and fail at a later entry, so an empty name here shows
    // that a file is applied whole or not at all.
    EXPECT_EQ(physics.GetLayers().GetName(8), "");
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
}

// The reasons starting with a slash are paths into the JSON with indexes from 0: "/ignore/1" is
// the second pair, and "/collidesOnlyWith/8/1" is the 32 in [9, 32].
INSTANTIATE_TEST_SUITE_P(
    Files, BadLayerFileTest,
    ::testing::Values(
        BadFile{"NotJson", R"({"layers": )", "malformed JSON"},
        BadFile{"NotAnObject", R"([1, 2])", "expected an object"},
        BadFile{"UnknownKey", R"({"names": {}})", "/names: unknown key"},
        BadFile{"LayerOutOfRange", R"({"layers": {"8": "P", "32": "X"}})", "/layers/32"},
        BadFile{"LayerNotANumber", R"({"layers": {"eight": "P"}})", "/layers/eight"},
        BadFile{"EmptyName", R"({"layers": {"8": ""}})", "non-empty name"},
        BadFile{"RenamesBuiltIn", R"({"layers": {"8": "P", "4": "Lava"}})", "built-in \"Water\""},
        BadFile{"PairTooShort", R"({"layers": {"8": "P"}, "ignore": [[8, 9], [8]]})", "/ignore/1"},
        BadFile{"PairOutOfRange", R"({"ignore": [[8, 99]]})", "/ignore/0"},
        BadFile{"OnlyWithNotAnObject", R"({"collidesOnlyWith": [[13, 8]]})", "/collidesOnlyWith: expected"},
        BadFile{"OnlyWithBadLayer", R"({"collidesOnlyWith": {"40": [8]}})", "/collidesOnlyWith/40"},
        BadFile{"OnlyWithNotAList", R"({"collidesOnlyWith": {"8": 9}})", "/collidesOnlyWith/8: expected"},
        BadFile{"OnlyWithOutOfRange", R"({"layers": {"8": "P"}, "collidesOnlyWith": {"8": [9, 32]}})",
                "/collidesOnlyWith/8/1: 32 is out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayerCollisionTest, IgnoredLayersPassThroughAndEndCurrentContacts) {
    test::TestWorld world({}, 50);
    std::vector<test::ContactSpy::Entry> log;
    // The box is 1 high and centred at -0.5, so its top is at y = 0 and a ball of radius 0.5 rests
    // at y = 0.5.
    BoxCollider& ground = test::MakeBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, 8);
    Rigidbody& resting = test::MakeBall("Resting", {0, 0.5f, 0});
    resting.GetGameObject().SetLayer(9);
    auto& spy = resting.GetGameObject().AddComponent<test::ContactSpy>();
    spy.log = &log;
    spy.label = "ball";
    world.Step(1);
    ASSERT_EQ(log.back().text, "ball:CollisionStay Ground");
    Physics::IgnoreLayerCollision(8, 9);
    // No step runs between the call and this check: the exit callback arrives inside
    // IgnoreLayerCollision itself.
    EXPECT_EQ(log.back().text, "ball:CollisionExit Ground");
    world.Step(1);
    EXPECT_LT(resting.GetPosition().y, -1.f);
    EXPECT_EQ(test::Count(log, "ball:CollisionEnter Ground"), 1);
    // Allowed again: a new ball dropped from above lands.
    Physics::IgnoreLayerCollision(8, 9, false);
    Rigidbody& dropped = test::MakeBall("Dropped", {3, 1, 0});
    dropped.GetGameObject().SetLayer(9);
    world.Step(1.5);
    EXPECT_NEAR(dropped.GetPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(ground.GetAttachedRigidbody(), nullptr);
    // The log is declared after the world and so dies before it; the spy must not keep a pointer
    // to it during teardown.
    spy.log = nullptr;
}

}  // namespace
}  // namespace sky
