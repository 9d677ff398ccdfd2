#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

// Says goodbye as its object dies, as many components do from their OnDestroy.
class Farewell : public Component {
public:
    void OnDestroy() override { Log::Info("Farewell: {} goes", GetGameObject().GetName()); }
};

// Kept by a static made before the process's first object: statics go in the reverse order of
// their making, so this one goes after everything the engine made on first use.
struct KeptWorld {
    KeptWorld() {}  // user-provided: the static is made when first reached
    std::unique_ptr<test::TestWorld> world;
};

// A runtime held by a static (as fuzzers and tools hold theirs) dies during static destruction,
// with its objects; the table that tracks objects, and the log they write to, must still be
// there then. A freed table is
// written without a crash in a plain build; the sanitized build's tests catch it.
TEST(ObjectTest, ObjectsDyingDuringStaticDestructionFindTheirTable) {
    // A fresh process, where no object has been made yet, so the order above really happens.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static KeptWorld kept;
            kept.world = std::make_unique<test::TestWorld>();
            GameObject& parent = kept.world->Make("Kept");
            kept.world->Make("Child", &parent.GetTransform()).AddComponent<Farewell>();
            kept.world->Frames(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace sky
