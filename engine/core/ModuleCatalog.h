#pragma once
#include <filesystem>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/ModuleOrder.h"
#include "engine/core/RuntimeModule.h"

namespace sky {

class JobPool;

/// What a module may need from the runtime's options when it is made.
struct ModuleConfig {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    bool wallClock = false;
    JobPool* jobs = nullptr;
};

/// Where the running module of type T lives, so that `T::Get()` is a single load. Set and
/// cleared by the runtime only.
template <class T>
struct ModuleSlot {
    static inline T* instance = nullptr;
};

/// The modules linked into this program, each registered from its own source file with its
/// place in ModuleOrder. The runtime makes all of them at start-up, in that order.
class ModuleCatalog {
public:
    struct Entry {
        ModuleOrder order;
        std::unique_ptr<RuntimeModule> (*make)(const ModuleConfig&);
        void (*clear)();
    };

    /// Registers T (constructible from a ModuleConfig or by default) at its place.
    template <class T>
    static bool Add(ModuleOrder order) {
        Entries().push_back({order, &Make<T>, [] { ModuleSlot<T>::instance = nullptr; }});
        return true;
    }
    /// Makes a module of type T and points its slot at it.
    template <class T, class... Args>
    static std::unique_ptr<RuntimeModule> Install(Args&&... args) {
        auto module = std::make_unique<T>(std::forward<Args>(args)...);
        ModuleSlot<T>::instance = module.get();
        return module;
    }
    [[nodiscard]] static std::vector<Entry>& Entries();

private:
    template <class T>
    static std::unique_ptr<RuntimeModule> Make(const ModuleConfig& config) {
        if constexpr (std::is_constructible_v<T, const ModuleConfig&>)
            return Install<T>(config);
        else
            return Install<T>();
    }
};

}  // namespace sky
