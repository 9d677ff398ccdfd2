#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/AudioPlayer.h"
#include "game/core/Checkpoint.h"
#include "game/core/LevelHandler.h"
#include "game/core/TriggerEventHandler.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// Two checkpoints on the X axis relayed as in the scene, a sound player with no sounds (so a
/// play shows as its log line) and a runner tagged "Player".
class CheckpointTest : public ::testing::Test {
protected:
    CheckpointTest() {
        world.Make("Sounds").AddComponent<AudioPlayer>();
        handler = &world.Make("Route").AddComponent<LevelHandler>();
        for (int i = 0; i < 2; ++i) {
            GameObject& c = world.Make(i == 0 ? "First" : "Second");
            c.GetTransform().SetPosition({5.f + 5.f * static_cast<float>(i), 0, 0});
            c.AddComponent<BoxCollider>().isTrigger = true;
            auto& relay = c.AddComponent<TriggerEventHandler>();
            auto& cp = c.AddComponent<Checkpoint>();
            relay.Enter.AddListener([&cp] { cp.Triggered(); });
            cps[i] = &cp;
            handler->checkpoints.push_back(&cp);
        }
        world.Frames(1);
    }

    /// A body tagged "Player" flying along +X from `startX`.
    void RunFrom(float startX) {
        sky::test::MakeFlyer("Player", {startX, 0, 0}, {10, 0, 0}, 0.4f);
        world.Step(1.5);
    }

    test::TestWorld world;
    LevelHandler* handler = nullptr;
    Checkpoint* cps[2] = {};
};

TEST_F(CheckpointTest, OnlyTheLiveOneTriggersAndReachingItPlaysTheChime) {
    RunFrom(7.5f);  // through the second one only, while it is the dormant preview
    EXPECT_EQ(handler->currentCheckPoint, 0);
    EXPECT_TRUE(cps[1]->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(Log::Contains("no sfx found"));
    RunFrom(0);  // the first goes live-to-hidden and the second is live by the time he gets there
    EXPECT_EQ(handler->currentCheckPoint, 2);
    EXPECT_FALSE(cps[0]->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(cps[1]->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(Log::Contains("no sfx found with name: Checkpoint"));
    EXPECT_EQ(cps[1]->levelHandler.Get(), handler);
}

TEST_F(CheckpointTest, LooksSkipEntriesWithoutARendererOrMaterial) {
    auto live = std::make_unique<Material>();
    auto& ring = world.Make("Ring").AddComponent<MeshRenderer>();
    cps[0]->mats = {{nullptr, live.get(), nullptr}, {&ring, live.get(), nullptr}};
    cps[0]->MakeDormant();  // no dormant material: the look stays, the trigger goes off
    EXPECT_EQ(ring.GetSharedMaterial(), nullptr);
    EXPECT_FALSE(cps[0]->GetComponent<BoxCollider>()->IsEnabled());
    cps[0]->MakeLive();
    EXPECT_EQ(ring.GetSharedMaterial(), live.get());
    EXPECT_TRUE(cps[0]->GetComponent<BoxCollider>()->IsEnabled());
}

}  // namespace
}  // namespace sky::game
