/*
 * Starts and stops a runtime for one test, and offers lookups and a configuration check on top of
 * it.
 */
#include "support/TestWorld.h"

#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include <unistd.h>

#include <fstream>
#include <random>

#include "engine/foundation/Log.h"
#include "engine/scene/SceneLoader.h"

namespace sky::test {

TestWorld::TestWorld(std::filesystem::path contentDir, int fps, uint64_t seed) {
    Log::SetConsole(false);
    // Captured lines from an earlier world would otherwise show up in this test's log checks.
    Log::ClearCaptured();
    RuntimeOptions options;
    options.contentDir = std::move(contentDir);
    options.dataDir = data_.Path();
    options.fps = fps;
    options.seed = seed;
    runtime_ = std::make_unique<Runtime>(options);
}

// The runtime goes first, while its data folder still exists.
TestWorld::~TestWorld() { runtime_.reset(); }

std::vector<GameObject*> TestWorld::RootsNamed(std::string_view name) const {
    std::vector<GameObject*> out;
    for (GameObject* go : runtime_->GetActiveScene().GetRootObjects())
        if (go->GetName() == name && !go->IsDestroying()) out.push_back(go);
    return out;
}

std::string ConfigError(std::string_view type, std::string_view fields) {
    // The comma is added only when there are fields: "size": 2 gives {"type": "T", "size": 2}, and
    // no fields gives {"type": "T"}. Malformed fields make the parse throw instead of returning an
    // error line.
    const std::string text = fmt::format(R"({{"name": "Test", "components": [{{"type": "{}"{}{}}}]}})", type,
                                         fields.empty() ? "" : ", ", fields);
    std::string error;
    if (SceneLoader::CheckTemplate(nlohmann::json::parse(text), "Test.json", error)) return {};
    return error;
}

}  // namespace sky::test
