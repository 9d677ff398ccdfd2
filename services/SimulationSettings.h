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

}  // namespace sky::services
