// Scene loading: the input is a scene file, loaded through the scene manager into a headless
// runtime with the game's templates and data assets, woken and run for one frame. A load that
// fails must say why and where.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace {
using sky::fuzz::FuzzScratch;

/// The game's content with a build order of one scene, the fuzzed file.
struct Harness {
    FuzzScratch scratch{"scene"};
    sky::Runtime* runtime = nullptr;

    Harness() {
        const auto content = FuzzScratch::ContentDir();
        for (const char* entry : {"application.json", "layers.json", "templates", "assets"})
            scratch.Link(std::string("content/") + entry, content / entry);
        const std::string build = R"({"scenes": ["Fuzz"]})";
        scratch.Write("content/build.json", reinterpret_cast<const uint8_t*>(build.data()), build.size());
        // Every input bakes its navmesh; at a coarser cell than the game's the bake takes the same
        // path through the same code for a tenth of the cells, which leaves more time for inputs.
        const std::string navigation = R"({"cellSize": 1.0, "cellHeight": 0.5})";
        scratch.Write("content/navigation.json", reinterpret_cast<const uint8_t*>(navigation.data()),
                      navigation.size());
        runtime = &scratch.StartRuntime(scratch.Path() / "content");
        std::string error;
        if (!runtime->GetSceneManager().ReadBuildOrder(error)) std::abort();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    harness.scratch.Write("content/scenes/Fuzz.json", data, size);
    std::string error;
    if (harness.runtime->GetSceneManager().LoadNow(0, error)) {
        harness.runtime->Frame();
    } else if (error.find("Fuzz.json") == std::string::npos) {
        std::abort();  // a refused scene names its file
    }
    // Nothing of this input lives on into the next one.
    harness.runtime->GetWorld().ClearScenes();
    return 0;
}
