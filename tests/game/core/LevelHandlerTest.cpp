/*
 * Checks how a route hands the player from one checkpoint to the next: which one can be triggered,
 * which one is previewed and where the HUD arrow points. Build lays out the route, and the tests
 * report checkpoints as reached through Triggered and compare the whole row as a string of states.
 * Handler, checkpoints and arrow must be wired before the first frame, in which the route takes
 * its opening state. Short and empty routes are covered as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Checkpoint.h"
#include "game/core/DirectionArrow.h"
#include "game/core/LevelHandler.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A route of checkpoints 10 units apart along +Z, each with a trigger and one renderer, and
/// the HUD arrow the chain steers.
class LevelHandlerTest : public ::testing::Test {
protected:
    void Build(int count) {
        GameObject& arrowObject = world.Make("Arrow");
        arrow = &arrowObject.AddComponent<DirectionArrow>();
        arrow->source = &world.Make("Hero").GetTransform();
        handler = &world.Make("Route").AddComponent<LevelHandler>();
        for (int i = 0; i < count; ++i) {
            GameObject& c = world.Make("C" + std::to_string(i));
            c.GetTransform().SetPosition({0, 0, 10.f * static_cast<float>(i + 1)});
            c.AddComponent<BoxCollider>().isTrigger = true;
            auto& ring = world.Make("Ring", &c.GetTransform()).AddComponent<MeshRenderer>();
            ring.sharedMaterials = {live.get()};
            auto& cp = c.AddComponent<Checkpoint>();
            // Pairs the ring with its live and dormant materials; States tells the two looks apart
            // by comparing pointers.
            cp.mats = {{&ring, live.get(), dormant.get()}};
            checkpoints.push_back(&cp);
            handler->checkpoints.push_back(&cp);
        }
        // The route starts here, so checkpoints added later would miss the opening state.
        world.Frames(1);
    }

    /// Each checkpoint as H (hidden), D (shown, dormant) or L (shown, live).
    std::string States() const {
        std::string s;
        for (const Checkpoint* c : checkpoints) {
            // The trigger and the look are compared for hidden checkpoints too, so a mismatch is
            // caught before the object is shown again.
            const bool trigger = c->GetComponent<BoxCollider>()->IsEnabled();
            const bool liveLook = c->mats[0].renderer->GetSharedMaterial() == live.get();
            EXPECT_EQ(trigger, liveLook) << c->GetName() << " wears one state and triggers in the other";
            s += !c->GetGameObject().IsActiveSelf() ? 'H' : trigger ? 'L' : 'D';
        }
        return s;
    }

    [[nodiscard]] const Transform* Target() const { return arrow->destination.Get(); }

    test::TestWorld world;
    std::unique_ptr<Material> live = std::make_unique<Material>();
    std::unique_ptr<Material> dormant = std::make_unique<Material>();
    DirectionArrow* arrow = nullptr;
    LevelHandler* handler = nullptr;
    std::vector<Checkpoint*> checkpoints;
};

TEST_F(LevelHandlerTest, OnlyTheNextCheckpointIsLiveAndTheOneAfterItIsPreviewed) {
    Build(4);
    EXPECT_EQ(States(), "LDHH");
    EXPECT_EQ(Target(), &checkpoints[0]->GetTransform());
    // Passing a checkpoint hides it, makes the next one live and previews the one after: "LDHH"
    // becomes "HLDH". After the third there is nothing left to preview, and after the fourth all
    // are hidden.
    const char* after[] = {"HLDH", "HHLD", "HHHL", "HHHH"};
    for (int i = 0; i < 4; ++i) {
        checkpoints[static_cast<size_t>(i)]->Triggered();
        world.Frames(1);
        EXPECT_EQ(States(), after[i]) << "after checkpoint " << i;
        EXPECT_EQ(handler->currentCheckPoint, i + 1);
        // The index stops at 3, because the arrow keeps pointing at the last place once the route
        // is done.
        EXPECT_EQ(Target(), &checkpoints[static_cast<size_t>(std::min(i + 1, 3))]->GetTransform());
    }
}

TEST_F(LevelHandlerTest, TwoCheckpointsEndWithTheArrowOnTheLastPlace) {
    Build(2);
    EXPECT_EQ(States(), "LD");
    checkpoints[0]->Triggered();
    // No frame has run since the report: the states change within Triggered itself.
    EXPECT_EQ(States(), "HL");
    checkpoints[1]->Triggered();
    world.Frames(2);
    EXPECT_EQ(States(), "HH");
    EXPECT_EQ(Target(), &checkpoints[1]->GetTransform());
    // The source stands at the origin and checkpoint 1 at z = 20; straight ahead reads as -180 on
    // this arrow, not 0.
    EXPECT_FLOAT_EQ(arrow->rot, -180.f);  // straight ahead of the source, where checkpoint 1 stood
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(LevelHandlerTest, AShortRouteIsRejectedInAFileAndStillPlaysWhenMadeInCode) {
    // A null entry still counts towards the length, hence "it has 1".
    EXPECT_EQ(test::ConfigError("LevelHandler", R"("checkpoints": [null])"),
              "Test.json: at /components/0/checkpoints: a route needs at least two checkpoints, it has 1");
    // A route put together in code does not pass the file's check, so a single checkpoint must
    // work: live at once, with no preview.
    Build(1);
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_EQ(States(), "L");
    EXPECT_EQ(Target(), &checkpoints[0]->GetTransform());
    checkpoints[0]->Triggered();
    checkpoints[0]->Triggered();  // a second report walks past the end without reading it
    world.Frames(1);
    EXPECT_EQ(States(), "H");
    // The counter goes on past the end, to 2 on a route of one, while the arrow keeps its target.
    EXPECT_EQ(handler->currentCheckPoint, 2);
    EXPECT_EQ(Target(), &checkpoints[0]->GetTransform());
}

TEST_F(LevelHandlerTest, EmptyRouteGuidesNowhere) {
    Build(0);
    EXPECT_EQ(Target(), nullptr);
    // With no checkpoints the step still counts, and there is nothing to show or point at.
    handler->ProcessNextCheckPoint();
    EXPECT_EQ(handler->currentCheckPoint, 1);
}

}  // namespace
}  // namespace sky::game
