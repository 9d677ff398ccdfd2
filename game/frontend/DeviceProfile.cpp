/*
 * Answers how much memory the quality choice should assume, with a configured figure above 0
 * winning over the device's report. Graphics memory has a third source, the fallback, for when the
 * device reports nothing useful.
 */
#include "game/frontend/DeviceProfile.h"

#include <fmt/format.h>

#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/core/SystemInfo.h"

namespace sky::game {
namespace {
// A terabyte: more than any device this game runs on.
constexpr int kMaxMegabytes = 1 << 20;
}  // namespace

int DeviceProfile::SystemMemory() const {
    return systemMemorySize > 0 ? systemMemorySize : SystemInfo::GetSystemMemorySize();
}

// With 0 configured and 0 reported the result is the fallback, 1024 by default; a configured 512
// wins over both.
int DeviceProfile::GraphicsMemory() const {
    if (graphicsMemorySize > 0) return graphicsMemorySize;
    const int reported = SystemInfo::GetGraphicsMemorySize();
    return reported > 0 ? reported : graphicsMemoryFallback;
}

// Zero passes because it stands for "not set". A failed check does not end the method, so the
// other fields are still tested.
void DeviceProfile::Validate(LoadContext& ctx) {
    auto check = [&ctx](const char* field, int value) {
        if (value < 0 || value > kMaxMegabytes)
            ctx.FailAt(field, fmt::format("{} must be 0 to {} (megabytes)", value, kMaxMegabytes));
    };
    check("systemMemorySize", systemMemorySize);
    check("graphicsMemorySize", graphicsMemorySize);
    check("graphicsMemoryFallback", graphicsMemoryFallback);
}

SKY_REGISTER(DeviceProfile, sky::Asset) {
    type.Field("systemMemorySize", &DeviceProfile::systemMemorySize)
        .Field("graphicsMemorySize", &DeviceProfile::graphicsMemorySize)
        .Field("graphicsMemoryFallback", &DeviceProfile::graphicsMemoryFallback);
}

}  // namespace sky::game
