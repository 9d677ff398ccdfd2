#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/DataLimits.h"

namespace sky {

/// The 32 physics layers of one world: their names and which pairs of layers may touch.
/// Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are built in.
class LayerTable {
public:
    static constexpr int kCount = DataLimits::kLayerCount;

    LayerTable();

    /// Name of a layer; empty for an unnamed or out-of-range layer.
    [[nodiscard]] const std::string& GetName(int layer) const;
    /// Names a user layer; built-in layers and out-of-range indexes are refused with a log line.
    bool SetName(int layer, std::string name);
    /// Layer with this name, or -1.
    [[nodiscard]] int Find(std::string_view name) const;

    /// True when objects on the two layers never touch.
    [[nodiscard]] bool IsIgnored(int a, int b) const;
    /// Lets the two layers touch again, or not; out-of-range layers are refused with a log line.
    bool SetIgnored(int a, int b, bool ignore);
    /// Bit j set when `layer` touches layer j.
    [[nodiscard]] uint32_t GetCollisionMask(int layer) const;

    /// Reads {"layers": {"8": "Player"}, "ignore": [[8, 9]], "collidesOnlyWith": {"13": [8]}}: names,
    /// pairs of layers that never touch, and layers that touch only the listed ones (each other
    /// layer, itself included, is ignored). Names are unique. A malformed file changes nothing and
    /// reports one problem naming the file, the place and the reason.
    bool Load(const std::filesystem::path& file);

    [[nodiscard]] static bool IsValid(int layer) { return layer >= 0 && layer < kCount; }
    /// The layer when it is valid, else the default layer 0 (what colliders and queries use).
    [[nodiscard]] static int OrDefault(int layer) { return IsValid(layer) ? layer : 0; }
    [[nodiscard]] static bool IsBuiltIn(int layer);

private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> masks_;
};

}  // namespace sky
