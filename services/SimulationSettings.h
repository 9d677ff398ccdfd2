#pragma once
#include <algorithm>
#include <string_view>

#include "engine/assets/Assets.h"

namespace sky::services {

/// A simulator's settings asset when the content has one; nullptr otherwise (the simulator then
/// runs on its defaults, as content folders made for other tests have none). A file that is
/// there but wrong is reported by the asset loader.
template <class T>
T* LoadSimulationSettings(std::string_view name) {
    Assets* assets = Assets::TryGet();
    if (!assets) return nullptr;
    const std::vector<std::string> names = assets->AssetNames();
    if (!std::binary_search(names.begin(), names.end(), name)) return nullptr;
    return assets->Load<T>(name);
}

/// A simulator's settings asset, looked up once: simulators read their settings every frame, and
/// a loaded asset stays loaded (and is changed in place) for the whole run.
template <class T>
class SimulationSettings {
public:
    explicit SimulationSettings(std::string_view name) : name_(name) {}

    /// The settings asset, or `defaults` when the content has none.
    [[nodiscard]] T& Get(T& defaults) {
        if (!lookedUp_ && Assets::TryGet()) {
            found_ = LoadSimulationSettings<T>(name_);
            lookedUp_ = true;
        }
        return found_ ? *found_ : defaults;
    }

private:
    std::string_view name_;
    T* found_ = nullptr;
    bool lookedUp_ = false;
};

}  // namespace sky::services
