#pragma once

namespace sky {

/// Drawing quality the game picks for the device; the renderer and the window read it every frame.
class QualitySettings {
public:
    /// Presents wait for this many display refreshes (0: never wait).
    [[nodiscard]] static int GetVSyncCount();
    /// Counts below 0 are taken as 0, above 4 as 4.
    static void SetVSyncCount(int count);
    /// Bone weights per vertex for skinned meshes (1, 2 or 4).
    [[nodiscard]] static int GetSkinWeights();
    /// Values other than 1, 2 or 4 are taken as the next larger of them.
    static void SetSkinWeights(int weights);
    /// World textures are drawn at 1/2^limit of their size (0: full, 1: half, 2: quarter, 3 at most).
    [[nodiscard]] static int GetGlobalTextureMipmapLimit();
    static void SetGlobalTextureMipmapLimit(int limit);
    /// Back to the defaults: vertical sync every refresh, four weights, full-size textures.
    static void Reset();
};

}  // namespace sky
