#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/assets/Assets.h"
#include "engine/core/JobPool.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(RuntimeTest, EveryModuleExistsFromStartUpAndIsGoneAfterShutdown) {
    {
        test::TestWorld world;
        EXPECT_EQ(&Store::Get(), &world.Rt().GetStore());
        EXPECT_EQ(&Assets::Get(), &world.Rt().GetAssets());
        EXPECT_EQ(&SceneManager::Get(), &world.Rt().GetSceneManager());
        EXPECT_NE(InputSystem::TryGet(), nullptr);
        EXPECT_NE(PhysicsWorld::TryGet(), nullptr);
        EXPECT_NE(NavigationWorld::TryGet(), nullptr);
    }
    EXPECT_EQ(Assets::TryGet(), nullptr);
    EXPECT_EQ(InputSystem::TryGet(), nullptr);
    EXPECT_EQ(PhysicsWorld::TryGet(), nullptr);
}

// Records the order in which modules' hooks run.
class ProbeModule final : public RuntimeModule {
public:
    ProbeModule(std::vector<int>& log, int id) : log_(log), id_(id) {}
    void ProcessInput() override { log_.push_back(id_); }

private:
    std::vector<int>& log_;
    int id_;
};

TEST(RuntimeTest, AddedModulesRunAtTheirPlaceInTheOrderNotInTheOrderAdded) {
    test::TestWorld world;
    std::vector<int> log;
    world.Rt().AddModule(ModuleOrder::kRender, std::make_unique<ProbeModule>(log, 3));
    world.Rt().AddModule(ModuleOrder::kStore, std::make_unique<ProbeModule>(log, 1));
    world.Rt().AddModule(ModuleOrder::kPhysics, std::make_unique<ProbeModule>(log, 2));
    world.Frames(1);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST(JobPoolTest, ParallelForRunsEveryIndexOnceWhateverTheThreadLimit) {
    JobPool pool(3);
    for (size_t limit : {0u, 1u, 2u, 8u}) {
        for (size_t count : {0u, 1u, 7u, 1000u}) {
            std::vector<std::atomic<int>> hits(count);
            pool.ParallelFor(count, [&](size_t i) { hits[i].fetch_add(1); }, limit);
            for (size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << "limit " << limit << " index " << i;
        }
    }
    EXPECT_EQ(pool.Submit([] { return 42; }).get(), 42);
}

}  // namespace
}  // namespace sky
