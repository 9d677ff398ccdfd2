#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/Ref.h"

namespace sky::cameras {

class VirtualCamera;

/// The live virtual cameras, in the order they went live; brains pick from it every frame.
class VirtualCameraSystem final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static VirtualCameraSystem& Get() { return *ModuleSlot<VirtualCameraSystem>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static VirtualCameraSystem* TryGet() { return ModuleSlot<VirtualCameraSystem>::instance; }

    /// The live camera with the highest priority, the latest activated among equals; or nullptr.
    [[nodiscard]] VirtualCamera* GetWinner() const;

    /// A camera goes live (its OnEnable); it counts as the latest activated.
    void Add(VirtualCamera& camera);
    /// A camera leaves (its OnDisable).
    void Remove(VirtualCamera& camera);

private:
    struct Entry {
        Ref<VirtualCamera> camera;
        uint64_t activation;
    };
    std::vector<Entry> live_;
    uint64_t nextActivation_ = 1;
};

}  // namespace sky::cameras
