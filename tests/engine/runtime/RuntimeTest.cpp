/*
 * Checks the life span and frame order of runtime modules, then how JobPool spreads and waits for
 * work. The runtime tests build a TestWorld and look at it from outside through the modules'
 * static accessors or a probe module. The pool tests count executions with atomics, since the
 * counting happens on several threads.
 */
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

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
        // The inner scope ends the world's life, so the checks after it see the state following
        // shutdown.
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
    // Borrowed from the test, so the vector must be alive whenever a frame runs.
    std::vector<int>& log_;
    int id_;
};

TEST(RuntimeTest, AddedModulesRunAtTheirPlaceInTheOrderNotInTheOrderAdded) {
    test::TestWorld world;
    std::vector<int> log;
    // Added as 3, 1, 2 but expected to run as 1, 2, 3: the ids follow the places of the
    // ModuleOrder values, not the calls.
    world.Rt().AddModule(ModuleOrder::kRender, std::make_unique<ProbeModule>(log, 3));
    world.Rt().AddModule(ModuleOrder::kStore, std::make_unique<ProbeModule>(log, 1));
    world.Rt().AddModule(ModuleOrder::kPhysics, std::make_unique<ProbeModule>(log, 2));
    world.Frames(1);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST(JobPoolTest, ParallelForRunsEveryIndexOnceWhateverTheThreadLimit) {
    JobPool pool(3);
    // The limits cover zero, fewer threads than the pool's three and more than it has; the counts
    // include an empty range, for which no index may be touched.
    for (size_t limit : {0u, 1u, 2u, 8u}) {
        for (size_t count : {0u, 1u, 7u, 1000u}) {
            // One counter per index, starting at zero: a skipped index would stay at 0 and a
            // repeated one would reach 2.
            std::vector<std::atomic<int>> hits(count);
            pool.ParallelFor(count, [&](size_t i) { hits[i].fetch_add(1); }, limit);
            for (size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << "limit " << limit << " index " << i;
        }
    }
    // The pool still takes single jobs after all those loops, and the result comes back through a
    // future.
    EXPECT_EQ(pool.Submit([] { return 42; }).get(), 42);
}

TEST(JobPoolTest, StartedJobsRunOnceAndWaitReturnsAfterThem) {
    struct Counting final : JobPool::Job {
        void Run() override {
            runs.fetch_add(1);
            ran.store(true);
            thread = std::this_thread::get_id();
        }
        std::atomic<int> runs{0};
        std::atomic<bool> ran{false};
        // Not atomic, so it may be read only after Wait has returned, which must make the job's
        // writes visible to the caller.
        std::thread::id thread;
    };
    JobPool pool(2);
    Counting job;
    // One job object is started again and again. Clearing the flag before Start means a Wait that
    // returned too early would find it still false.
    for (int i = 0; i < 200; ++i) {
        job.ran.store(false);
        pool.Start(job);
        pool.Wait(job);
        ASSERT_TRUE(job.ran.load()) << "run " << i;
    }
    EXPECT_EQ(job.runs.load(), 200);
    // With every worker busy, Wait runs the job itself instead of waiting for one.
    std::promise<void> release;
    // A shared future can be copied into the blocking jobs, so one set_value frees them all.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<size_t> working{0};
    std::vector<std::future<void>> busy;
    for (size_t w = 0; w < pool.WorkerCount(); ++w)
        busy.push_back(pool.Submit([released, &working] {
            // Counting before blocking lets the test know when the workers are all occupied, so
            // that none is free to pick up the late job.
            working.fetch_add(1);
            released.wait();
        }));
    while (working.load() < pool.WorkerCount()) std::this_thread::yield();
    Counting late;
    pool.Start(late);
    pool.Wait(late);
    EXPECT_EQ(late.runs.load(), 1);
    // The job ran on the test's own thread, which proves that Wait executed it.
    EXPECT_EQ(late.thread, std::this_thread::get_id());
    // Must come before the futures are collected: the workers are blocked on it, and get would
    // otherwise wait forever.
    release.set_value();
    for (auto& b : busy) b.get();
}

}  // namespace
}  // namespace sky
