// Data assets: the input is a data asset file ({"type": ..., fields}) loaded by a fresh asset
// cache, as the game loads one on first use; assets it refers to come from the game's content
// through a headless runtime. An asset that cannot be loaded must say why and where.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "engine/assets/Assets.h"
#include "engine/runtime/Runtime.h"

namespace {
using sky::fuzz::FuzzScratch;

struct Harness {
    FuzzScratch scratch{"asset"};
    sky::Runtime& runtime = scratch.StartRuntime();
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    harness.scratch.Write("content/assets/Fuzz.json", data, size);
    sky::Assets assets(harness.scratch.Path() / "content");
    std::string error;
    if (!assets.TryLoad("Fuzz", nullptr, error) && error.find("Fuzz") == std::string::npos)
        std::abort();  // a refused asset names its file
    return 0;
}
