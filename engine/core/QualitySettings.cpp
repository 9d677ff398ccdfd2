/*
 * Holds three process-wide drawing settings in plain globals. The setters bring a value into range
 * before storing it, so the getters return the globals as they are. The registration at the end
 * exposes the settings by name through the same getters and setters, so values set that way get
 * the same limits.
 */
#include "engine/core/QualitySettings.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace sky {
namespace {
constexpr int kDefaultVSync = 1;
constexpr int kDefaultSkinWeights = 4;
int gVSyncCount = kDefaultVSync;
int gSkinWeights = kDefaultSkinWeights;
// This starting value is repeated in Reset, so the two must change together.
int gTextureLimit = 0;
}  // namespace

int QualitySettings::GetVSyncCount() {
    return gVSyncCount;
}
void QualitySettings::SetVSyncCount(int count) {
    gVSyncCount = std::clamp(count, 0, 4);
}
int QualitySettings::GetSkinWeights() {
    return gSkinWeights;
}
void QualitySettings::SetSkinWeights(int weights) {
    // 0 gives 1, 2 stays 2, 3 gives 4, and 100 also gives 4.
    gSkinWeights = weights <= 1 ? 1 : weights <= 2 ? 2 : 4;
}
int QualitySettings::GetGlobalTextureMipmapLimit() {
    return gTextureLimit;
}
void QualitySettings::SetGlobalTextureMipmapLimit(int limit) {
    // -1 becomes 0 and 7 becomes 3.
    gTextureLimit = std::clamp(limit, 0, 3);
}
void QualitySettings::Reset() {
    gVSyncCount = kDefaultVSync;
    gSkinWeights = kDefaultSkinWeights;
    gTextureLimit = 0;
}

SKY_REGISTER(QualitySettings, void) {
    type.Property("vSyncCount", &QualitySettings::GetVSyncCount, &QualitySettings::SetVSyncCount)
        .Property("skinWeights", &QualitySettings::GetSkinWeights, &QualitySettings::SetSkinWeights)
        .Property("globalTextureMipmapLimit", &QualitySettings::GetGlobalTextureMipmapLimit,
                  &QualitySettings::SetGlobalTextureMipmapLimit);
}

}  // namespace sky
