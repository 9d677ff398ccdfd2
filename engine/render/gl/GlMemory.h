#pragma once

namespace sky {

/// The graphics memory the current OpenGL driver reports.
class GlMemory {
public:
    /// Dedicated video memory in megabytes, from NVIDIA's or AMD's memory query where the driver
    /// has one; 0 when it has neither (Mesa's software renderer, most phones).
    [[nodiscard]] static int DedicatedMegabytes();
};

}  // namespace sky
