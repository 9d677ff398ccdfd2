#pragma once
#include "engine/core/Asset.h"

namespace sky::game {

/// Memory facts the quality choice uses in place of the device's own, for test runs and phone
/// profiles (data asset, default "DeviceProfile"). Sizes in megabytes; 0 takes the device's word.
class DeviceProfile final : public Asset {
public:
    /// Replaces the device's system memory when above 0.
    int systemMemorySize = 0;
    /// Replaces the device's graphics memory when above 0.
    int graphicsMemorySize = 0;
    /// Graphics memory assumed when the driver does not say (headless, most phones).
    int graphicsMemoryFallback = 1024;

    /// The system memory to decide by.
    [[nodiscard]] int SystemMemory() const;
    /// The graphics memory to decide by.
    [[nodiscard]] int GraphicsMemory() const;
    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;
};

}  // namespace sky::game
