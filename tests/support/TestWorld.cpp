#include "support/TestWorld.h"

#include "engine/core/Log.h"

namespace sky::test {

TestWorld::TestWorld(std::filesystem::path contentDir, int fps, uint64_t seed) {
    Log::SetConsole(false);
    Log::ClearCaptured();
    RuntimeOptions options;
    options.contentDir = std::move(contentDir);
    options.dataDir = data_.Path();
    options.fps = fps;
    options.seed = seed;
    runtime_ = std::make_unique<Runtime>(options);
}

TestWorld::~TestWorld() { runtime_.reset(); }

}  // namespace sky::test
