#include "support/TestWorld.h"

#include <unistd.h>

#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

namespace sky::test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("skyhook-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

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

void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ConfigError(std::string_view type, std::string_view fields) {
    const std::string text = fmt::format(R"({{"name": "Test", "components": [{{"type": "{}"{}{}}}]}})", type,
                                         fields.empty() ? "" : ", ", fields);
    std::string error;
    if (SceneLoader::CheckTemplate(nlohmann::json::parse(text), "Test.json", error)) return {};
    return error;
}

}  // namespace sky::test
