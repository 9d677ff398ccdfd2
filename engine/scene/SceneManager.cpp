/*
 * Turns a checked list of scene names into running scenes, replacing the active one either at once
 * or at the end of a frame. Callers' requests only record a pending index or start a background
 * parse; EndOfFrame later acts on them, so a running frame keeps its scene. Both routes meet in
 * Activate, which takes a parsed document, builds the scene aside and swaps it in. The build order
 * must be read first, since indices, names and file paths all come from it. The constructor also
 * installs the functions that build and check templates, and the destructor removes them.
 */
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/Application.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Codec.h"
#include "engine/core/JobPool.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"
#include "engine/scene/SceneLoader.h"

namespace sky {

namespace {
const bool kRegistered = ModuleCatalog::Add<SceneManager>(ModuleOrder::kScenes);
}  // namespace

SceneManager::SceneManager(const ModuleConfig& config) : wallClock_(config.wallClock), jobs_(config.jobs) {
    Template::Builder builder;
    builder.build = [](const Template& t, Transform* parent, const glm::vec3* position, const glm::quat* rotation,
                       std::string& error) {
        std::optional<SceneLoader::Pose> pose;
        // A pose needs both parts; with only a position or only a rotation it stays empty and the
        // tree is built as if neither had been given.
        if (position && rotation) pose = SceneLoader::Pose{*position, *rotation};
        return SceneLoader::BuildTemplate(t.Description(), t.File(), parent, pose, error);
    };
    builder.check = [](const Template& t, std::string& error) {
        return SceneLoader::CheckTemplate(t.Description(), t.File(), error);
    };
    Template::SetBuilder(builder);
}

SceneManager::~SceneManager() {
    Template::SetBuilder({});
    // Let background parses finish before their futures go away.
    for (auto& op : async_)
        if (op->parse_.valid()) op->parse_.wait();
}

// Collects the first failure in the load context and assigns the member list only after every
// check has passed, so a failed read keeps the previous order.
bool SceneManager::ReadBuildOrder(std::string& error) {
    const std::filesystem::path file = Assets::Get().ContentDir() / "build.json";
    nlohmann::json doc;
    if (!Assets::ParseFile(file, doc, error)) return false;
    LoadContext ctx(file.string());
    if (!doc.is_object()) ctx.Fail("expected an object with a \"scenes\" array");
    for (auto it = doc.begin(); ctx.Ok() && doc.is_object() && it != doc.end(); ++it)
        if (it.key() != "scenes") ctx.FailAt(it.key(), fmt::format("unknown key \"{}\" (only \"scenes\")", it.key()));
    std::vector<std::string> order;
    if (ctx.Ok()) {
        LoadScope scope(ctx, "scenes");
        // A missing "scenes" key is read as a null value and so goes through the same failure path
        // as a wrong type. The inner Ok test keeps a more exact message if the read already
        // recorded one.
        if (!Codec<std::vector<std::string>>::Read(doc.contains("scenes") ? doc["scenes"] : nlohmann::json(), order,
                                                   ctx) ||
            order.empty()) {
            if (ctx.Ok()) ctx.Fail("expected a non-empty array of scene names");
        }
        // Each name is searched for only among those before it. With ["Boot", "Menu", "Boot"], the
        // third entry finds "Boot" at index 0 and fails as a duplicate, which keeps the
        // name-to-index lookup unambiguous.
        for (size_t i = 0; ctx.Ok() && i < order.size(); ++i) {
            LoadScope item(ctx, i);
            if (!IsSceneName(order[i]))
                ctx.Fail(fmt::format("\"{}\" is not a scene name (letters, digits, spaces, _ and -)", order[i]));
            else if (std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i), order[i]) !=
                     order.begin() + static_cast<std::ptrdiff_t>(i))
                ctx.Fail(fmt::format("\"{}\" is listed twice", order[i]));
        }
    }
    if (!ctx.Ok()) {
        error = ctx.Error();
        return false;
    }
    buildOrder_ = std::move(order);
    return true;
}

bool SceneManager::IsSceneName(std::string_view name) {
    // The name becomes a file name under scenes/: no separators, no "..".
    return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative char values, which bytes of
        // non-ASCII text can be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ';
    });
}

// A failed step does not stop the later ones, so one start lists as many problems as possible. The
// result depends on the collected problems, not on the last step, so false can be returned with
// the first scene already active.
bool SceneManager::StartUp(int buildIndex, std::string& error) {
    Assets& assets = Assets::Get();
    const std::filesystem::path& dir = assets.ContentDir();
    std::string problem;
    if (!ReadBuildOrder(problem)) Assets::Report(problem);
    if (!Application::Load(dir / "application.json", problem)) Assets::Report(problem);
    // layers.json was read by the physics world when the runtime made it; its problems are listed
    // with the rest.
    if (!buildOrder_.empty() && !LoadNow(buildIndex, problem)) Assets::Report(problem);
    // Anything the first scene loaded on its way in (settings, templates, assets) counts too.
    if (assets.Problems().empty()) return true;
    error = fmt::format("{} problem{} with the content in {} (listed above); not starting", assets.Problems().size(),
                        assets.Problems().size() == 1 ? "" : "s", dir.string());
    return false;
}

// The match is exact and case-sensitive: with ["Boot", "Menu"], "Menu" gives 1 and "menu" gives
// -1.
int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::CheckIndex(int buildIndex) const {
    if (buildIndex >= 0 && buildIndex < SceneCount()) return true;
    Log::Error("SceneManager: build index {} is out of range (the build has {} scenes)", buildIndex, SceneCount());
    return false;
}

// The index must already be in range, as it is used unchecked. The path is relative to the content
// folder: index 1 of ["Boot", "Menu"] gives scenes/Menu.json.
std::string SceneManager::FileOf(int buildIndex) const {
    return (std::filesystem::path("scenes") / (buildOrder_[static_cast<size_t>(buildIndex)] + ".json")).string();
}

bool SceneManager::Activate(int buildIndex, const nlohmann::json& doc, std::string& error) {
    const std::string file = (Assets::Get().ContentDir() / FileOf(buildIndex)).string();
    // Build into a fresh scene first: a bad file leaves the current scene untouched.
    auto scene = std::make_unique<Scene>(buildOrder_[static_cast<size_t>(buildIndex)], buildIndex);
    // Ownership moves away in the swap below, so the raw pointer is taken now to reach the scene
    // afterwards. Swapping comes before activation so that Awake code asking for the active scene
    // gets this one, and listeners are told last, once its objects are awake.
    Scene* staged = scene.get();
    if (!SceneLoader::Stage(doc, file, *staged, error)) return false;
    World::Get().SwapActiveScene(std::move(scene));
    SceneLoader::ActivateStaged(*staged);
    World::Get().NotifySceneLoaded(*staged);
    return true;
}

// Parses on the calling thread and blocks until done. The range check has to come before FileOf,
// and it returns its message instead of logging it.
bool SceneManager::LoadNow(int buildIndex, std::string& error) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        error = fmt::format("build index {} is out of range (the build has {} scenes)", buildIndex, SceneCount());
        return false;
    }
    std::string parseError;
    const nlohmann::json* doc = nullptr;
    nlohmann::json parsed;
    if (!Assets::ParseFile(Assets::Get().ContentDir() / FileOf(buildIndex), parsed, parseError)) {
        error = parseError;
        return false;
    }
    doc = &parsed;
    return Activate(buildIndex, *doc, error);
}

bool SceneManager::LoadScene(int buildIndex) {
    SceneManager& sm = Get();
    if (!sm.CheckIndex(buildIndex)) return false;
    // There is a single slot, so the last request in a frame wins: loading 1 and then 2 only ever
    // loads 2. Returning true means queued; a broken file shows up at the end of the frame.
    sm.pendingIndex_ = buildIndex;
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    SceneManager& sm = Get();
    const int index = sm.BuildIndexOf(name);
    if (index < 0) {
        Log::Error("SceneManager: no scene named \"{}\" in the build order", name);
        return false;
    }
    return LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneManager& sm = Get();
    if (!sm.CheckIndex(buildIndex)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    const std::filesystem::path file = Assets::Get().ContentDir() / sm.FileOf(buildIndex);
    // Only parsing runs off the main thread; objects are built at a frame boundary.
    op->parse_ = sm.jobs_->Submit([file] {
        // The job works on its own copy of the path and touches no manager state. An empty second
        // member means the parse succeeded.
        std::pair<nlohmann::json, std::string> result;
        Assets::ParseFile(file, result.first, result.second);
        return result;
    });
    // The list shares ownership, so the load completes even if the caller drops the handle.
    sm.async_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    SceneManager& sm = Get();
    const int index = sm.BuildIndexOf(name);
    if (index < 0) {
        Log::Error("SceneManager: no scene named \"{}\" in the build order", name);
        return nullptr;
    }
    return LoadSceneAsync(index);
}

Scene& SceneManager::GetActiveScene() { return World::Get().GetActiveScene(); }

void SceneManager::PollAsync() {
    for (size_t i = 0; i < async_.size();) {
        AsyncOperation& op = *async_[i];
        // On the virtual clock a frame takes no real time: wait for the parse once the scene may
        // come in, so the same run always swaps on the same frame.
        if (op.parse_.valid() && op.allowActivation_ && !wallClock_) op.parse_.wait();
        if (op.parse_.valid() &&
            op.parse_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            // Taking the result leaves the future invalid, and from here on that is how a
            // collected parse is recognised.
            op.parsed_ = op.parse_.get();
            op.progress_ = 0.9f;
        } else if (op.parse_.valid()) {
            // This is an estimate, not a measurement: 0.1 per poll, capped at 0.8 until the result
            // is in.
            op.progress_ = std::min(op.progress_ + 0.1f, 0.8f);
        }
        // Only the oldest load may activate, so scenes come in by request order and a held-back
        // one also holds back those behind it.
        if (!op.parse_.valid() && op.allowActivation_ && async_.front().get() == &op) {
            std::string error = op.parsed_.second;
            if (error.empty() && !Activate(op.buildIndex_, op.parsed_.first, error)) op.failed_ = true;
            if (!error.empty()) {
                op.failed_ = true;
                Assets::Report(error);
            }
            // Failed loads get here too, so done means finished, not that the scene came in.
            op.progress_ = 1;
            op.done_ = true;
            op.parsed_ = {};
            // Awake code may have started further loads during activation, but those are appended,
            // so this index still names the same entry.
            async_.erase(async_.begin() + static_cast<std::ptrdiff_t>(i));
            return;  // one scene change per frame
        }
        ++i;
    }
}

void SceneManager::EndOfFrame() {
    if (pendingIndex_ >= 0) {
        const int index = pendingIndex_;
        // Cleared before loading, so a scene change requested by the new scene's Awake is kept for
        // the next frame, and a failed load is not retried.
        pendingIndex_ = -1;
        std::string error;
        // The scene playing now stays.
        if (!LoadNow(index, error)) Assets::Report(error);
        // Background loads wait for a later frame, even if already parsed.
        return;
    }
    if (!async_.empty()) PollAsync();
}

}  // namespace sky
