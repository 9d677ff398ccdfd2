#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/foundation/WorldLimits.h"

namespace sky {

/// The bounds every value read from a content file must keep, in one place. Readers enforce them
/// when a file is loaded, so nothing past them reaches the simulation, the bake or the renderer.
struct DataLimits {
    /// Coordinates lie within the world's extent on every axis (the navmesh bake keeps to the same
    /// box). Vector values of every kind (positions, offsets, sizes, screen points, Euler angles)
    /// are held to it.
    static constexpr float kWorldExtent = WorldLimits::kExtent;
    /// Largest magnitude of any other number: far from float's limit, so sums and products of a
    /// few configured values stay finite.
    static constexpr double kMaxNumber = 1e9;
    /// Most elements of one JSON array, members of one JSON object, or objects in one scene.
    static constexpr size_t kMaxListLength = 100000;
    /// Longest text value, in bytes.
    static constexpr size_t kMaxTextLength = 65536;
    /// Deepest nesting of arrays and objects in one JSON file.
    static constexpr int kMaxJsonDepth = 64;
    /// Deepest object tree, counting templates built inside templates.
    static constexpr int kMaxObjectDepth = 64;
    /// Largest content file read, in bytes.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
    /// Physics layers are 0 to kLayerCount - 1.
    static constexpr int kLayerCount = 32;
};

}  // namespace sky
