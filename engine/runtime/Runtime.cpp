/*
 * Assembles the job pool, the world and the catalogued modules, and takes them apart in reverse.
 * Insert keeps modules_ sorted by order and hands the world a fresh list of raw pointers after
 * every change, while Runtime keeps the ownership. gCurrent marks the one live instance.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/core/JobPool.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SystemInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceMemory.h"

#ifndef SKYHOOK_CONTENT_DIR
#define SKYHOOK_CONTENT_DIR "content"
#endif

namespace sky {
namespace {
Runtime* gCurrent = nullptr;

std::filesystem::path DefaultContentDir() {
    // A non-empty environment variable wins over the folder set at build time.
    if (const char* env = std::getenv("SKYHOOK_CONTENT_DIR"); env && *env) return env;
    return SKYHOOK_CONTENT_DIR;
}
}  // namespace

Runtime::Runtime(RuntimeOptions options) {
    assert(!gCurrent && "one runtime at a time");
    gCurrent = this;
    if (options.contentDir.empty()) options.contentDir = DefaultContentDir();
    if (options.dataDir.empty()) options.dataDir = DataFolder::Default();
    jobs_ = std::make_unique<JobPool>();
    SystemInfo::SetSystemMemorySize(DeviceMemory::SystemMegabytes());
    SystemInfo::SetHandheld(options.handheld);
    QualitySettings::Reset();
    world_ = std::make_unique<World>(options);

    std::vector<ModuleCatalog::Entry> entries = ModuleCatalog::Entries();
    // Stable, so modules of equal order keep their catalogue order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    const ModuleConfig config{options.contentDir, options.dataDir, options.wallClock, jobs_.get()};
    // Each module is made after those before it are inserted, so its constructor can already use
    // them.
    for (const ModuleCatalog::Entry& e : entries) Insert({e.order, e.make(config), e.clear});
}

Runtime::~Runtime() {
    world_->ClearScenes();
    // The world must drop its raw pointers before the modules behind them are destroyed.
    world_->SetModules({});
    while (!modules_.empty()) {
        // The module dies before its slot is cleared, so its destructor can still be reached
        // through the slot.
        modules_.back().module.reset();
        modules_.back().clear();
        modules_.pop_back();
    }
    world_.reset();
    jobs_.reset();
    gCurrent = nullptr;
}

Runtime& Runtime::Get() {
    assert(gCurrent && "no runtime is running");
    return *gCurrent;
}

Runtime* Runtime::TryGet() { return gCurrent; }

void Runtime::Insert(Module module) {
    // Goes after equal orders: adding 20 to 10, 20, 30 puts it at index 2.
    auto at = std::upper_bound(modules_.begin(), modules_.end(), module.order,
                               [](ModuleOrder order, const Module& m) { return order < m.order; });
    modules_.insert(at, std::move(module));
    std::vector<RuntimeModule*> hooks;
    hooks.reserve(modules_.size());
    for (const Module& m : modules_) hooks.push_back(m.module.get());
    world_->SetModules(std::move(hooks));
}

}  // namespace sky
