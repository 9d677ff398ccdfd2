#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace sky {

/// Layer names of the current runtime's physics world, for game code (layer masks are ints with
/// bit n for layer n).
class Layers {
public:
    /// Layer with this name, or -1 (with a log line) for an unknown name.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    /// Name of a layer; empty for an unnamed or out-of-range layer.
    [[nodiscard]] static std::string LayerToName(int layer);
    /// Mask of the named layers; unknown names add nothing (with a log line).
    [[nodiscard]] static int GetMask(std::initializer_list<std::string_view> names);
    /// GetMask("Player", "Enemy").
    template <class... Names>
    [[nodiscard]] static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    /// Names a user layer (not 0, 1, 2, 4 or 5); false with a log line when refused.
    static bool SetLayerName(int layer, std::string name);
};

}  // namespace sky
