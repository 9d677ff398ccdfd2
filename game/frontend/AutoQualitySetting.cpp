/*
 * Picks a memory profile once at start and turns its two figures into quality settings. A handheld
 * prefers the phone profile, with the general one as fallback; without either, nothing is changed.
 * The texture limit depends on system memory alone, while vsync and skin weights need both figures
 * to be high.
 */
#include "game/frontend/AutoQualitySetting.h"

#include "engine/assets/Assets.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Register.h"
#include "engine/core/SystemInfo.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"

namespace sky::game {

int AutoQualitySetting::TextureLimitFor(int systemMemory) {
    if (systemMemory < 1500) return 2;
    if (systemMemory < 2500) return 1;
    return 0;
}

// Both bounds are strict: 3200 MB of system memory does not qualify, however much graphics memory
// there is.
bool AutoQualitySetting::IsHighEnd(int systemMemory, int graphicsMemory) {
    return systemMemory > 3200 && graphicsMemory > 900;
}

void AutoQualitySetting::Start() {
    if (SystemInfo::IsHandheld()) {
        if (!phoneProfile) phoneProfile = Runtime::Get().GetAssets().Load<DeviceProfile>("PhoneProfile");
        // Replaces even a configured profile; if the phone asset fails to load, that profile stays
        // in use.
        if (phoneProfile) profile = phoneProfile;
    }
    if (!profile) profile = Runtime::Get().GetAssets().Load<DeviceProfile>("DeviceProfile");
    if (!profile) return;
    const int system = profile->SystemMemory();
    const int graphics = profile->GraphicsMemory();
    // Below the mark, vsync and skin weights keep the values already in force.
    if (IsHighEnd(system, graphics)) {
        QualitySettings::SetVSyncCount(1);
        QualitySettings::SetSkinWeights(2);
    }
    QualitySettings::SetGlobalTextureMipmapLimit(TextureLimitFor(system));
    // The limit is an exponent: 2 is logged as 1/4, 0 as 1/1.
    Log::Info(
        "AutoQualitySetting: {} MB memory, {} MB graphics memory: textures at 1/{}, vsync {}, {} bone "
        "weights",
        system, graphics, 1 << QualitySettings::GetGlobalTextureMipmapLimit(),
        QualitySettings::GetVSyncCount(), QualitySettings::GetSkinWeights());
}

SKY_REGISTER(AutoQualitySetting, sky::Component) {
    type.Field("profile", &AutoQualitySetting::profile).Field("phoneProfile", &AutoQualitySetting::phoneProfile);
}

}  // namespace sky::game
