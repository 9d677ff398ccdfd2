/*
 * Runs emitters in a stepped world and checks how many particles live, where they are and when the
 * emitter ends. MakeEmitter configures each emitter on an inactive object and then activates it,
 * so play begins with the final settings. A table drives the emission counts, and separate tests
 * cover lifetimes, stop actions, manual control, repeatable randomness, simulation space and
 * gravity. The last two go through JSON, checking load errors and an emitter template configured
 * by its parent.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/Random.h"
#include "engine/render/ParticleWorld.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// An emitter whose particles live long and stay put unless a case says otherwise, configured
/// before its object wakes (as a file would), so playOnAwake starts it.
ParticleSystem& MakeEmitter(test::TestWorld& world, const std::function<void(ParticleSystem&)>& configure) {
    GameObject& go = world.Make("Emitter");
    // An active object would wake the component as it is added, before the settings below are in
    // place.
    go.SetActive(false);
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    // Ten seconds outlasts every step in the emission table, so cases that keep this value count
    // all particles let out so far.
    ps.startLifetime = {10, 10};
    ps.startSpeed = {0, 0};
    // A fixed seed makes random draws, such as lifetimes from a range, the same in each run of the
    // tests.
    ps.randomSeed = 7;
    // Runs after the defaults so that a case can override any of them.
    configure(ps);
    go.SetActive(true);
    return ps;
}

// One row of the emission table; the times in counts must ascend, because the test steps by the
// difference between neighbours.
struct EmissionCase {
    const char* name;
    std::function<void(ParticleSystem&)> configure;
    /// (seconds since Play, live particles then)
    std::vector<std::pair<double, int>> counts;
};

class ParticleEmissionTest : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(ParticleEmissionTest, LetsOutTheConfiguredNumberOfParticles) {
    test::TestWorld world;
    ParticleSystem& ps = MakeEmitter(world, GetParam().configure);
    double at = 0;
    for (const auto& [time, count] : GetParam().counts) {
        // Times of 0.5, 1.0 and 2.0 become steps of 0.5, 0.5 and 1.0.
        world.Step(time - at);
        at = time;
        EXPECT_EQ(ps.GetParticleCount(), count) << "at " << time << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmissionTest,
    ::testing::Values(
        EmissionCase{"RatePerSecond",
                     [](ParticleSystem& p) {
                         // 20 per second for one second without looping gives 20, and the count
                         // stays there at 2.0 s.
                         p.emissionRate = 20;
                         p.duration = 1;
                         p.looping = false;
                     },
                     {{0.5, 10}, {1.0, 20}, {2.0, 20}}},
        EmissionCase{"BurstsAtTheirTimes",
                     [](ParticleSystem& p) {
                         p.emissionRate = 0;
                         p.bursts = {{0, 5}, {0.5f, 7}};
                     },
                     {{0.01, 5}, {0.45, 5}, {0.6, 12}}},
        EmissionCase{"BurstsAgainEveryLoop",
                     [](ParticleSystem& p) {
                         p.emissionRate = 0;
                         // The emitter's clock starts over every 0.5 s, so bursts at 0, 0.5 and
                         // 1.0 s bring the total to 3, 6 and 9.
                         p.duration = 0.5f;
                         p.bursts = {{0, 3}};
                     },
                     {{0.2, 3}, {0.7, 6}, {1.2, 9}}},
        EmissionCase{"NoMoreThanMaxParticles",
                     [](ParticleSystem& p) {
                         p.emissionRate = 100;
                         // The burst is cut to the 12 places available; those particles outlive
                         // the case, so the rate adds none later.
                         p.bursts = {{0, 50}};
                         p.maxParticles = 12;
                     },
                     {{0.01, 12}, {1.0, 12}}},
        EmissionCase{"AFloodIsCappedNotQueued",
                     [](ParticleSystem& p) {
                         // In 0.1 s this rate asks for a million particles. What does not fit is
                         // dropped, so the count holds at 30 while the short lifetimes keep
                         // freeing places.
                         p.emissionRate = 1e7f;
                         p.maxParticles = 30;
                         p.startLifetime = {0.5f, 0.5f};
                     },
                     {{0.1, 30}, {1.0, 30}}},
        EmissionCase{"StartDelayHoldsEverythingBack",
                     [](ParticleSystem& p) {
                         p.emissionRate = 10;
                         // The delay shifts bursts and rate alike. At 0.55 s only 0.05 s has been
                         // emitted, half a particle, so just the burst of 4 shows; at 1.5 s a full
                         // second adds 10.
                         p.startDelay = 0.5f;
                         p.bursts = {{0, 4}};
                     },
                     {{0.4, 0}, {0.55, 4}, {1.5, 14}}},
        EmissionCase{"DeadParticlesMakeRoomForNewOnes",
                     [](ParticleSystem& p) {
                         // The count settles at rate times lifetime: 10 x 0.5 = 5.
                         p.emissionRate = 10;
                         p.startLifetime = {0.5f, 0.5f};
                     },
                     {{2.0, 5}, {4.0, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetimeAndTheEmitterFinishes) {
    test::TestWorld world;
    ParticleSystem& ps = MakeEmitter(world, [](ParticleSystem& p) {
        p.emissionRate = 0;
        p.looping = false;
        p.duration = 0.1f;
        p.bursts = {{0, 10}};
        p.startLifetime = {0.5f, 1.0f};
    });
    // Past the 0.1 s duration but before the shortest lifetime of 0.5 s: emission is over, yet the
    // system plays on while particles live.
    world.Step(0.45);
    EXPECT_EQ(ps.GetParticleCount(), 10);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsEmitting());
    world.Step(0.3);
    EXPECT_GT(ps.GetParticleCount(), 0);
    EXPECT_LT(ps.GetParticleCount(), 10) << "lifetimes are drawn across the range";
    // Now at 1.05 s, past the longest lifetime of 1 s, so none can be left.
    world.Step(0.3);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST(ParticleSystemTest, StopActionsTakeEffectOnlyOnceTheLastParticleHasDied) {
    for (ParticleStopAction action :
         {ParticleStopAction::None, ParticleStopAction::Disable, ParticleStopAction::Destroy}) {
        SCOPED_TRACE(static_cast<int>(action));
        test::TestWorld world;
        ParticleSystem& ps = MakeEmitter(world, [&](ParticleSystem& p) {
            p.emissionRate = 0;
            p.looping = false;
            p.duration = 0.2f;
            p.bursts = {{0, 3}};
            p.startLifetime = {1, 1};
            p.stopAction = action;
        });
        // A Ref can still be tested after the Destroy action removes the object, which ps cannot;
        // ps is not used below this line.
        const Ref<GameObject> object(&ps.GetGameObject());
        // The duration of 0.2 s is long past, but the particles live for 1 s, so no action may
        // have run yet. The next step reaches 1.2 s.
        world.Step(0.9);
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->IsActiveSelf()) << "particles still live";
        world.Step(0.3);
        switch (action) {
            case ParticleStopAction::None:
                ASSERT_TRUE(object);
                EXPECT_TRUE(object->IsActiveSelf());
                break;
            case ParticleStopAction::Disable:
                ASSERT_TRUE(object);
                EXPECT_FALSE(object->IsActiveSelf());
                break;
            case ParticleStopAction::Destroy:
                EXPECT_FALSE(object);
                break;
        }
    }
}

TEST(ParticleSystemTest, StopClearAndEmitByHand) {
    test::TestWorld world;
    ParticleSystem& ps = MakeEmitter(world, [](ParticleSystem& p) {
        p.emissionRate = 10;
        p.maxParticles = 20;
    });
    world.Step(1.0);
    EXPECT_EQ(ps.GetParticleCount(), 10);
    ps.Stop();
    world.Step(1.0);
    EXPECT_EQ(ps.GetParticleCount(), 10) << "stopped: no new particles, the old ones live on";
    EXPECT_FALSE(ps.IsEmitting());
    ps.Clear();
    EXPECT_EQ(ps.GetParticleCount(), 0);
    // Emit works on a stopped emitter, but of the 25 asked for only 20 fit.
    ps.Emit(25);
    EXPECT_EQ(ps.GetParticleCount(), 20) << "Emit keeps within maxParticles";
    // Play keeps the existing particles. The system counts as emitting even though maxParticles
    // leaves no room for new ones.
    ps.Play();
    world.Step(0.5);
    EXPECT_EQ(ps.GetParticleCount(), 20);
    EXPECT_TRUE(ps.IsEmitting());
}

TEST(ParticleSystemTest, RunsRepeatFromTheSeedAndLeaveTheGamesRandomNumbersAlone) {
    std::vector<std::vector<ParticleInstance>> runs;
    for (int run = 0; run < 2; ++run) {
        test::TestWorld world;
        // Both passes start the game's generator from the same state in a fresh world.
        Random::Seed(99);
        ParticleSystem& ps = MakeEmitter(world, [](ParticleSystem& p) {
            // Overrides the 7 from MakeEmitter, which would make the runs repeat whatever the
            // run's own sequence did.
            p.randomSeed = 0;  // the run's own sequence
            p.shape = ParticleShape::Sphere;
            p.radius = 2;
            p.startSpeed = {1, 4};
            p.bursts = {{0, 30}};
        });
        world.Step(0.3);
        // The first number after the emitter has run. Reseeding and drawing again gives the same
        // number only if the emitter took none in between.
        const uint32_t next = Random::Next();
        Random::Seed(99);
        EXPECT_EQ(next, Random::Next()) << "the emitter drew nothing from the game's generator";
        runs.emplace_back();
        // Copied into runs because the world and its emitter are gone at the end of the pass.
        ps.AppendInstances(runs.back());
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(runs[0][i].positionSize, runs[1][i].positionSize) << i;
}

TEST(ParticleSystemTest, LocalParticlesMoveWithTheEmitterWorldOnesStayBehind) {
    test::TestWorld world;
    for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
        ParticleSystem& ps = MakeEmitter(world, [&](ParticleSystem& p) {
            p.shape = ParticleShape::Point;
            p.emissionRate = 0;
            p.bursts = {{0, 5}};
            // With no size, speed or spread, all five particles sit at the emitter's origin, and
            // the centre of the bounds is exactly their position.
            p.startSize = {0, 0};
            p.simulationSpace = space;
        });
        world.Step(0.1);
        // Moved after the burst is out, so only existing particles are tested: local ones follow
        // to x = 10, world ones stay at 0.
        ps.GetTransform().SetPosition({10, 0, 0});
        world.Step(0.1);
        const float x = ps.GetBounds().center.x;
        if (space == ParticleSpace::Local)
            EXPECT_NEAR(x, 10, 1e-3f);
        else
            EXPECT_NEAR(x, 0, 1e-3f);
    }
}

TEST(ParticleSystemTest, GravityAndDragShapeTheFlight) {
    test::TestWorld world;
    ParticleSystem& ps = MakeEmitter(world, [](ParticleSystem& p) {
        p.shape = ParticleShape::Point;
        p.emissionRate = 0;
        p.bursts = {{0, 1}};
        p.startSize = {0, 0};
        p.gravity = {0, -10, 0};
        // Without drag the fall has a closed form, 0.5 x 10 x 1 x 1 = 5; the tolerance of 0.2
        // allows for moving in discrete steps.
        p.drag = 0;
        p.simulationSpace = ParticleSpace::World;
    });
    world.Step(1.0);
    EXPECT_NEAR(ps.GetBounds().center.y, -5, 0.2f) << "half g t squared";
}

TEST(ParticleSystemTest, BadValuesAreOneClearLoadError) {
    test::TestWorld world;
    // Each pair is a fragment of the component's JSON and part of the message it must cause.
    // Places in lists count from zero, as in /bursts/0/count.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("duration": 0)", "duration: must be more than 0"},
        {R"("startLifetime": [2, 1])", "startLifetime: expected [min, max]"},
        {R"("startLifetime": [0, 1])", "startLifetime: expected [min, max] with 0 < min"},
        {R"("startSize": [-1, 1])", "startSize: expected [min, max]"},
        {R"("emissionRate": -3)", "emissionRate: must be 0 or more"},
        {R"("maxParticles": 0)", "maxParticles: must be 1 to 10000"},
        {R"("angle": 95)", "angle: must be 0 to 89"},
        {R"("shape": 4)", "4 is not a ParticleShape value"},
        {R"("stopAction": -1)", "is not a ParticleStopAction value"},
        {R"("bursts": [{"time": 0, "count": -2}])", "/bursts/0/count: must be 0 to 10000"},
        {R"("colorOverLifetime": [{"time": 0.5}, {"time": 0.2}])", "colorOverLifetime: key 1"},
        {R"("sizeOverLifetime": [[0, 1], [2, 0]])", "sizeOverLifetime: key times run over"},
    };
    for (const auto& [fields, expected] : cases) {
        const std::string error = test::ConfigError("ParticleSystem", fields);
        EXPECT_NE(error.find("Test.json"), std::string::npos) << fields << " -> " << error;
        EXPECT_NE(error.find(expected), std::string::npos) << fields << " -> " << error;
    }
    // The counterpart that must load: shape 3 is accepted where 4 was refused above.
    EXPECT_EQ(test::ConfigError("ParticleSystem", R"("bursts": [{"time": 0.2, "count": 5}], "shape": 3)"), "");
}

TEST(ParticleSystemTest, TheBareEmitterTemplateIsIncludedAndConfiguredInPlace) {
    test::TestWorld world;
    // The argument is pasted in as the value of "ParticleSystem", so it must be a complete JSON
    // object; the closing braces are added after it.
    const auto effect = [](const char* set) {
        return nlohmann::json::parse(std::string(R"({"name": "Fx", "children": [{"template": "ParticleEmitter",
            "name": "Burst", "set": {"ParticleSystem": )") + set + "}}]}");
    };
    std::string error;
    GameObject* fx = SceneLoader::BuildTemplate(
        effect(R"({"emissionRate": 0, "bursts": [{"time": 0, "count": 9}], "looping": false})"), "Fx.json", nullptr,
        std::nullopt, error);
    ASSERT_NE(fx, nullptr) << error;
    // The burst at time 0 comes out when the world advances, not while the template is built.
    world.Frames(1);
    Transform* burst = fx->GetTransform().Find("Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetGameObject().GetComponent<ParticleSystem>()->GetParticleCount(), 9);
    // The same template with a value out of range must be refused, with the field named in the
    // error.
    EXPECT_FALSE(SceneLoader::CheckTemplate(effect(R"({"maxParticles": 0})"), "Fx.json", error));
    EXPECT_NE(error.find("maxParticles"), std::string::npos) << error;
}

}  // namespace
}  // namespace sky
