/*
 * Builds a real runtime over a content folder and loads its settings, scenes, templates and data
 * assets without running a frame. Faults go to Assets::Report as they turn up and the check
 * carries on, so one run can list many; the list is read back from Assets at the end. Scenes are
 * taken in two passes, the build order first and then the leftover files.
 */
#include "app/ContentCheck.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "engine/assets/Application.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationSettings.h"
#include "engine/physics/LayerTable.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace sky {

namespace fs = std::filesystem;

namespace {

/// Builds one scene file aside and drops it unwoken; a fault is reported.
void CheckScene(Assets& assets, const fs::path& relative, const std::string& name, int buildIndex) {
    std::string error;
    const fs::path file = assets.ContentDir() / relative;
    nlohmann::json doc;
    if (!Assets::ParseFile(file, doc, error)) {
        Assets::Report(error);
        return;
    }
    Scene scene(name, buildIndex);
    if (!SceneLoader::Stage(doc, file.string(), scene, error)) {
        Assets::Report(error);
        return;
    }
    scene.Clear();
}

/// A scratch folder for the store the runtime opens, so checking never touches saved progress.
class ScratchDir {
public:
    // The process id keeps two checks running at once apart: process 4242 gets skyhook-check-4242.
    // Only the path is made here, not the folder.
    ScratchDir() : path_(fs::temp_directory_path() / fmt::format("skyhook-check-{}", ::getpid())) {}
    ~ScratchDir() {
        // With an error_code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder, perhaps while the other object still needs it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

std::vector<std::string> ContentCheck::Problems(const fs::path& contentDir) {
    // Declared before the runtime, so destroyed after it: the folder is removed only once the
    // runtime is gone.
    ScratchDir data;
    RuntimeOptions options;
    options.contentDir = contentDir;
    options.dataDir = data.Path();
    Runtime runtime(options);
    Assets& assets = runtime.GetAssets();
    // Paths below start from the folder Assets reports, because contentDir may be empty.
    const fs::path& dir = assets.ContentDir();
    std::string error;
    std::error_code ec;

    SceneManager& scenes = runtime.GetSceneManager();
    if (!scenes.ReadBuildOrder(error)) Assets::Report(error);
    if (!Application::Load(dir / "application.json", error)) Assets::Report(error);
    if (fs::exists(dir / "layers.json", ec)) LayerTable().Load(dir / "layers.json");
    NavigationSettings navigation;
    if (!NavigationSettings::Load(dir / "navigation.json", navigation, error)) Assets::Report(error);

    // With Menu in the build order, the second pass skips scenes/Menu.json because its stem, Menu,
    // is in this set.
    std::set<std::string> checked;
    for (int i = 0; i < scenes.SceneCount(); ++i) {
        const std::string& name = scenes.SceneName(i);
        const fs::path relative = fs::path("scenes") / (name + ".json");
        if (!fs::is_regular_file(dir / relative, ec)) {
            // The index points at the faulty entry: a missing Game listed second reads "at
            // /scenes/1".
            Assets::Report(fmt::format("{}: at /scenes/{}: no scene file {}", (dir / "build.json").string(), i,
                                       (dir / relative).string()));
            continue;
        }
        checked.insert(name);
        CheckScene(assets, relative, name, i);
    }
    if (fs::is_directory(dir / "scenes", ec)) {
        // Directory iteration has no specified order; the sorted set keeps the order of reports
        // steady between runs.
        std::set<fs::path> others;
        for (const auto& entry : fs::directory_iterator(dir / "scenes", ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json" &&
                !checked.count(entry.path().stem().string()))
                others.insert(entry.path());
        // These scenes have no place in the build order, hence the index -1.
        for (const fs::path& file : others)
            CheckScene(assets, fs::path("scenes") / file.filename(), file.stem().string(), -1);
    }

    const TypeInfo* templateType = TypeRegistry::Get().Of<Template>();
    for (const std::string& name : assets.TemplateNames())
        if (!assets.TryLoad(name, templateType, error)) Assets::Report(error);
    for (const std::string& name : assets.AssetNames())
        if (!assets.TryLoad(name, nullptr, error)) Assets::Report(error);
    // Returned by value, so the list outlives the runtime that is destroyed here.
    return assets.Problems();
}

int ContentCheck::Run(const fs::path& contentDir) {
    // Problems are printed below, each once; the log would repeat them.
    Log::SetConsole(false);
    const std::vector<std::string> problems = Problems(contentDir);
    Log::SetConsole(true);
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    const std::string shown = contentDir.empty() ? std::string("the built-in content") : contentDir.string();
    if (problems.empty()) {
        std::printf("check-content: %s is clean\n", shown.c_str());
        return 0;
    }
    std::printf("check-content: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                shown.c_str());
    return 2;
}

}  // namespace sky
