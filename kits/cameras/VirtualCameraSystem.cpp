/*
 * Keeps the list of live shots and picks the winner from it. Add stamps each entry with a growing
 * activation number, and GetWinner breaks priority ties with it, so the result does not depend on
 * the order of the list.
 */
#include "kits/cameras/VirtualCameraSystem.h"

#include <memory>

#include "engine/runtime/Runtime.h"
#include "kits/cameras/VirtualCamera.h"

namespace sky::cameras {
namespace {
const bool kRegistered = ModuleCatalog::Add<VirtualCameraSystem>(ModuleOrder::kVirtualCameras);
}  // namespace

VirtualCamera* VirtualCameraSystem::GetWinner() const {
    VirtualCamera* best = nullptr;
    uint64_t bestActivation = 0;
    for (const Entry& e : live_) {
        VirtualCamera* camera = e.camera.Get();
        // Entries whose camera is gone are passed over here and dropped by the next Remove.
        if (!camera) continue;
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && e.activation > bestActivation)) {
            best = camera;
            bestActivation = e.activation;
        }
    }
    return best;
}

void VirtualCameraSystem::Add(VirtualCamera& camera) {
    // Removing first keeps one entry per camera and renews its activation.
    Remove(camera);
    live_.push_back({Ref<VirtualCamera>(camera), nextActivation_++});
}

void VirtualCameraSystem::Remove(VirtualCamera& camera) {
    std::erase_if(live_, [&](const Entry& e) { return !e.camera || e.camera.Get() == &camera; });
}

}  // namespace sky::cameras
