// Opening the store: the input is the store file's bytes. The store opens it (or moves it aside
// and starts fresh), then keys are read and one written and read back; whatever the file held,
// a value just written reads back.
#include <cstdint>
#include <cstdlib>

#include "FuzzScratch.h"
#include "engine/store/Store.h"

namespace {
using sky::fuzz::FuzzScratch;

/// Keys the seed store holds (scripts/fuzz-corpus writes it), of both kinds, and one it lacks.
constexpr const char* kKeys[] = {"coins", "level", "playerName", "tutorialDone", "missing"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzScratch scratch{"store"};
    scratch.Clear("data");
    scratch.Write("data/progress.db", data, size);
    sky::Store store(scratch.Path() / "data");
    for (const char* key : kKeys) {
        (void)store.HasKey(key);
        (void)store.GetInt(key, -1);
        (void)store.GetString(key, "none");
    }
    if (store.SetInt("fuzz", 7) && store.GetInt("fuzz") != 7) std::abort();
    return 0;
}
