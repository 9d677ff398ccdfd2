/*
 * Gives layer lookups and naming without a table at hand, by forwarding to the one held by
 * PhysicsWorld::Get(). Unknown names are logged as warnings.
 */
#include "engine/physics/Layers.h"

#include "engine/foundation/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

int Layers::NameToLayer(std::string_view name) {
    const int layer = PhysicsWorld::Get().GetLayers().Find(name);
    if (layer < 0) Log::Warning("Layers: no layer is named \"{}\"", name);
    return layer;
}

std::string Layers::LayerToName(int layer) {
    return PhysicsWorld::Get().GetLayers().GetName(layer);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // An unknown name adds no bit, since shifting by -1 is undefined; layers 8 and 9 give
        // 0x300.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

bool Layers::SetLayerName(int layer, std::string name) {
    return PhysicsWorld::Get().GetLayers().SetName(layer, std::move(name));
}

}  // namespace sky
