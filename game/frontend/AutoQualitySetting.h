#pragma once
#include "engine/core/Component.h"
#include "game/frontend/DeviceProfile.h"

namespace sky::game {

/// Picks vertical sync, skin weights and the texture resolution from the device's memory at start.
class AutoQualitySetting final : public Component {
public:
    /// Configured: the memory facts to decide by; the asset "DeviceProfile" when not set.
    Ref<DeviceProfile> profile;
    /// Configured: the profile that overrides `profile` on a handheld device (a phone's figures);
    /// the asset "PhoneProfile" when not set.
    Ref<DeviceProfile> phoneProfile;

    /// Texture mipmap limit for a system memory size in megabytes: 2 below 1500, 1 below 2500, else 0.
    [[nodiscard]] static int TextureLimitFor(int systemMemory);
    /// True when a device this large gets vertical sync every refresh and two bone weights.
    [[nodiscard]] static bool IsHighEnd(int systemMemory, int graphicsMemory);

protected:
    void Start() override;
};

}  // namespace sky::game
