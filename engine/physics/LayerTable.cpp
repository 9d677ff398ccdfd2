/*
 * Holds the layer names and a 32-bit collision mask per layer, and fills both from a JSON file. A
 * pair's state is stored twice, as one bit in each layer's mask; SetIgnored writes both, which
 * lets IsIgnored read only one. Load gathers names, ignored pairs and exclusive lists in locals,
 * and stores them only once the whole document has passed, sending the pair changes through
 * SetIgnored.
 */
#include "engine/physics/LayerTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/core/Codec.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {
// GetName returns a reference, so an out-of-range layer needs a string that outlives the call.
const std::string kNoName;

/// Parses a decimal layer index that is the whole of `text`.
bool ParseLayer(std::string_view text, int& layer) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it can't use, so "8x" parses as 8 and fails only
    // because ptr is short of end. Empty text and overflow show up in ec, and "-1" is turned away
    // by the range check.
    auto [ptr, ec] = std::from_chars(text.data(), end, layer);
    return ec == std::errc() && ptr == end && LayerTable::IsValid(layer);
}
}  // namespace

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    // All bits set means every pair touches, a layer with itself included, until SetIgnored clears
    // bits.
    masks_.fill(0xFFFFFFFFu);
}

bool LayerTable::IsBuiltIn(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

const std::string& LayerTable::GetName(int layer) const {
    return IsValid(layer) ? names_[static_cast<size_t>(layer)] : kNoName;
}

bool LayerTable::SetName(int layer, std::string name) {
    if (!IsValid(layer)) {
        Log::Error("Layers: cannot name layer {}: layers are 0 to 31", layer);
        return false;
    }
    if (IsBuiltIn(layer)) {
        Log::Error("Layers: layer {} is the built-in \"{}\" and keeps its name", layer, GetName(layer));
        return false;
    }
    names_[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

int LayerTable::Find(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this an empty name would match one of them,
    // layer 3 in a fresh table.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

bool LayerTable::IsIgnored(int a, int b) const {
    if (!IsValid(a) || !IsValid(b)) return false;
    // Reading a's mask alone is enough because both masks of a pair are kept in step.
    return (masks_[static_cast<size_t>(a)] & (1u << b)) == 0;
}

bool LayerTable::SetIgnored(int a, int b, bool ignore) {
    if (!IsValid(a) || !IsValid(b)) {
        Log::Error("Layers: cannot change the collision of layers {} and {}: layers are 0 to 31", a, b);
        return false;
    }
    // Ignoring 8 and 9 clears bit 9 in mask 8 and bit 8 in mask 9. When a equals b both references
    // name the same mask, and the second write repeats the first.
    auto& ma = masks_[static_cast<size_t>(a)];
    auto& mb = masks_[static_cast<size_t>(b)];
    if (ignore) {
        ma &= ~(1u << b);
        mb &= ~(1u << a);
    } else {
        ma |= 1u << b;
        mb |= 1u << a;
    }
    return true;
}

uint32_t LayerTable::GetCollisionMask(int layer) const {
    return IsValid(layer) ? masks_[static_cast<size_t>(layer)] : 0u;
}

bool LayerTable::Load(const std::filesystem::path& file) {
    nlohmann::json doc;
    std::string error;
    if (!Assets::ParseFile(file, doc, error)) {
        Assets::Report(error);
        return false;
    }
    LoadContext ctx(file.string());
    // Everything is checked first so a bad file changes nothing.
    std::array<std::string, kCount> names = names_;
    std::vector<std::pair<int, int>> ignores;
    std::vector<std::pair<int, uint32_t>> onlyWith;
    // A layer index: a key "8" or a list element 8.
    auto keyLayer = [&](const std::string& key, int& layer) {
        if (ParseLayer(key, layer)) return true;
        return ctx.FailAt(key, fmt::format("not a layer index from 0 to {}", kCount - 1));
    };
    // Sets one bit per listed layer, so repeats collapse: [8, 8, 9] gives 0x300. The range check
    // comes before the shift, which must stay below 32.
    auto layerList = [&](const nlohmann::json& list, uint32_t& mask) {
        if (!list.is_array() || list.size() > static_cast<size_t>(kCount))
            return ctx.Fail(fmt::format("expected a list of layer indexes from 0 to {}", kCount - 1));
        for (size_t i = 0; i < list.size(); ++i) {
            LoadScope item(ctx, i);
            int64_t layer = 0;
            if (!ReadInteger(list[i], 0, kCount - 1, layer, ctx)) return false;
            mask |= 1u << layer;
        }
        return true;
    };
    if (!doc.is_object()) ctx.Fail("expected an object with \"layers\", \"ignore\" or \"collidesOnlyWith\"");
    // The is_object test is repeated because it.key() throws on an iterator over anything but an
    // object.
    for (auto it = doc.begin(); ctx.Ok() && doc.is_object() && it != doc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key != "layers" && key != "ignore" && key != "collidesOnlyWith") {
            ctx.FailAt(key, "unknown key (expected \"layers\", \"ignore\" or \"collidesOnlyWith\")");
            break;
        }
        LoadScope scope(ctx, key);
        if (key == "layers") {
            if (!value.is_object()) {
                ctx.Fail("expected an object of layer index to name");
                break;
            }
            for (auto l = value.begin(); ctx.Ok() && l != value.end(); ++l) {
                int layer = -1;
                if (!keyLayer(l.key(), layer)) break;
                LoadScope entry(ctx, l.key());
                std::string name;
                // is_string must come first, as get_ref throws on another type. A built-in layer
                // may be listed under its own name, so {"0": "Default"} passes.
                if (!l.value().is_string() || l.value().get_ref<const std::string&>().empty()) {
                    ctx.Fail("expected a non-empty name");
                } else if (!Codec<std::string>::Read(l.value(), name, ctx)) {
                } else if (IsBuiltIn(layer) && name != names_[static_cast<size_t>(layer)]) {
                    ctx.Fail(fmt::format("layer {} is the built-in \"{}\" and keeps its name", layer,
                                         names_[static_cast<size_t>(layer)]));
                } else {
                    // Written to the copy and compared only after all entries are in, so one file
                    // can swap the names of layers 8 and 9.
                    names[static_cast<size_t>(layer)] = name;
                }
            }
        } else if (key == "ignore") {
            if (!value.is_array()) {
                ctx.Fail("expected a list of layer pairs");
                break;
            }
            for (size_t i = 0; ctx.Ok() && i < value.size(); ++i) {
                LoadScope item(ctx, i);
                const auto& pair = value[i];
                // This mask is thrown away: layerList only checks the elements here. The pair is
                // read from the JSON instead, since [8, 8], a layer ignoring itself, would shrink
                // to a single bit.
                uint32_t mask = 0;
                if (!pair.is_array() || pair.size() != 2)
                    ctx.Fail(fmt::format("expected a pair of layer indexes from 0 to {}", kCount - 1));
                else if (layerList(pair, mask))
                    ignores.emplace_back(pair[0].get<int>(), pair[1].get<int>());
            }
        } else {
            if (!value.is_object()) {
                ctx.Fail("expected an object of layer index to a list of layers");
                break;
            }
            for (auto l = value.begin(); ctx.Ok() && l != value.end(); ++l) {
                int layer = -1;
                if (!keyLayer(l.key(), layer)) break;
                LoadScope entry(ctx, l.key());
                // An empty list leaves the mask 0, and the layer then touches nothing.
                uint32_t mask = 0;
                if (layerList(l.value(), mask)) onlyWith.emplace_back(layer, mask);
            }
        }
    }
    // Names find layers (NameToLayer), so two layers may not share one.
    for (int a = 0; ctx.Ok() && a < kCount; ++a)
        for (int b = a + 1; ctx.Ok() && b < kCount; ++b)
            if (!names[static_cast<size_t>(a)].empty() && names[static_cast<size_t>(a)] == names[static_cast<size_t>(b)])
                ctx.FailAt(fmt::format("layers/{}", IsBuiltIn(b) ? a : b),
                           fmt::format("layers {} and {} are both named \"{}\"", a, b, names[static_cast<size_t>(a)]));
    if (!ctx.Ok()) {
        Assets::Report(ctx.Error());
        return false;
    }
    // The copy began as the current names, so layers the file doesn't mention keep theirs. The
    // masks are edited in place, so pairs ignored before the load stay ignored.
    names_ = std::move(names);
    for (const auto& [a, b] : ignores)
        SetIgnored(a, b, true);
    // Only clears bits, never sets them. With "13": [8] the mask is 0x100, and layer 13 ignores
    // every layer but 8; if 8 has a list without 13, that pair is ignored too.
    for (const auto& [layer, mask] : onlyWith)
        for (int other = 0; other < kCount; ++other)
            if ((mask & (1u << other)) == 0) SetIgnored(layer, other, true);
    return true;
}

}  // namespace sky
