#include "engine/physics/LayerTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {
const std::string kNoName;

/// Parses a decimal layer index that is the whole of `text`.
bool ParseLayer(std::string_view text, int& layer) {
    const char* end = text.data() + text.size();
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
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

bool LayerTable::IsIgnored(int a, int b) const {
    if (!IsValid(a) || !IsValid(b)) return false;
    return (masks_[static_cast<size_t>(a)] & (1u << b)) == 0;
}

bool LayerTable::SetIgnored(int a, int b, bool ignore) {
    if (!IsValid(a) || !IsValid(b)) {
        Log::Error("Layers: cannot change the collision of layers {} and {}: layers are 0 to 31", a, b);
        return false;
    }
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
    const std::string where = file.string();
    nlohmann::json doc;
    std::string error;
    if (!Assets::ParseFile(file, doc, error)) {
        Log::Error("{}", error);
        return false;
    }
    if (!doc.is_object()) {
        Log::Error("{}: expected an object with \"layers\" and \"ignore\"", where);
        return false;
    }
    // Everything is checked first so a bad file changes nothing.
    std::vector<std::pair<int, std::string>> names;
    std::vector<std::pair<int, int>> ignores;
    std::vector<std::pair<int, uint32_t>> onlyWith;
    for (const auto& [key, value] : doc.items()) {
        if (key != "layers" && key != "ignore" && key != "collidesOnlyWith") {
            Log::Error("{}: at /{}: unknown key (expected \"layers\", \"ignore\" or \"collidesOnlyWith\")",
                       where, key);
            return false;
        }
    }
    if (doc.contains("layers")) {
        const auto& layers = doc["layers"];
        if (!layers.is_object()) {
            Log::Error("{}: at /layers: expected an object of layer index to name", where);
            return false;
        }
        for (const auto& [key, value] : layers.items()) {
            int layer = -1;
            if (!ParseLayer(key, layer)) {
                Log::Error("{}: at /layers/{}: not a layer index from 0 to 31", where, key);
                return false;
            }
            if (!value.is_string() || value.get<std::string>().empty()) {
                Log::Error("{}: at /layers/{}: expected a non-empty name", where, key);
                return false;
            }
            if (IsBuiltIn(layer) && value.get<std::string>() != names_[static_cast<size_t>(layer)]) {
                Log::Error("{}: at /layers/{}: layer {} is the built-in \"{}\" and keeps its name", where,
                           key, layer, names_[static_cast<size_t>(layer)]);
                return false;
            }
            names.emplace_back(layer, value.get<std::string>());
        }
    }
    if (doc.contains("ignore")) {
        const auto& list = doc["ignore"];
        if (!list.is_array()) {
            Log::Error("{}: at /ignore: expected a list of layer pairs", where);
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& pair = list[i];
            const bool ok = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                            pair[1].is_number_integer() && IsValid(pair[0].get<int>()) &&
                            IsValid(pair[1].get<int>());
            if (!ok) {
                Log::Error("{}: at /ignore/{}: expected a pair of layer indexes from 0 to 31", where, i);
                return false;
            }
            ignores.emplace_back(pair[0].get<int>(), pair[1].get<int>());
        }
    }
    if (doc.contains("collidesOnlyWith")) {
        const auto& only = doc["collidesOnlyWith"];
        if (!only.is_object()) {
            Log::Error("{}: at /collidesOnlyWith: expected an object of layer index to a list of layers",
                       where);
            return false;
        }
        for (const auto& [key, value] : only.items()) {
            int layer = -1;
            if (!ParseLayer(key, layer)) {
                Log::Error("{}: at /collidesOnlyWith/{}: not a layer index from 0 to 31", where, key);
                return false;
            }
            uint32_t mask = 0;
            const bool ok = value.is_array() && std::all_of(value.begin(), value.end(), [&](const auto& v) {
                                if (!v.is_number_integer() || !IsValid(v.template get<int>())) return false;
                                mask |= 1u << v.template get<int>();
                                return true;
                            });
            if (!ok) {
                Log::Error("{}: at /collidesOnlyWith/{}: expected a list of layer indexes from 0 to 31",
                           where, key);
                return false;
            }
            onlyWith.emplace_back(layer, mask);
        }
    }
    for (auto& [layer, name] : names)
        names_[static_cast<size_t>(layer)] = std::move(name);
    for (const auto& [a, b] : ignores)
        SetIgnored(a, b, true);
    for (const auto& [layer, mask] : onlyWith)
        for (int other = 0; other < kCount; ++other)
            if ((mask & (1u << other)) == 0) SetIgnored(layer, other, true);
    return true;
}

}  // namespace sky
