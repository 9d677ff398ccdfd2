// Object templates: the input is a template file, read as the asset cache reads it and built
// as a copy in a headless runtime with the game's content (nested templates and data assets
// resolve there). A template that cannot be built must say why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzScratch.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace {
using sky::fuzz::FuzzScratch;

struct Harness {
    FuzzScratch scratch{"template"};
    sky::Runtime& runtime = scratch.StartRuntime();
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const auto file = harness.scratch.Write("templates/Fuzz.json", data, size);
    nlohmann::json desc;
    std::string error;
    if (!sky::Assets::ParseFile(file, desc, error)) return 0;
    sky::GameObject* copy = sky::SceneLoader::BuildTemplate(desc, file.string(), nullptr, std::nullopt, error);
    if (copy) {
        harness.runtime.Frame();
    } else if (error.empty()) {
        std::abort();  // a template that cannot be built says why
    }
    harness.runtime.GetWorld().ClearScenes();
    return 0;
}
