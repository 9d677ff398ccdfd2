#pragma once

namespace sky {

/// The device's own memory facts, as the system reports them.
class DeviceMemory {
public:
    /// Installed system memory in megabytes; 0 when the system does not say.
    [[nodiscard]] static int SystemMegabytes();
};

}  // namespace sky
