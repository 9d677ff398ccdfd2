/*
 * A table of values by name, with a codec that reads and writes it as a JSON object. Lookups
 * report a missing name as nullptr, while At adds it, so reading code uses Find and writing code
 * uses At. The codec hands each value to the codec of its own type.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Codec.h"

namespace sky {

/// Values by property name, written in files as a JSON object {"_Color": ..., "_Glow": ...}.
template <class T>
class NamedValues {
public:
    /// The value of that name, or nullptr.
    [[nodiscard]] const T* Find(std::string_view name) const {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }
    [[nodiscard]] T* Find(std::string_view name) {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }
    /// The value of that name, added with its default when missing.
    T& At(std::string_view name) {
        auto it = values_.find(name);
        if (it == values_.end()) it = values_.emplace(std::string(name), T{}).first;
        // A std::map never moves its entries, so this reference stays valid when other names are
        // added.
        return it->second;
    }
    [[nodiscard]] bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    [[nodiscard]] const std::map<std::string, T, std::less<>>& All() const { return values_; }

private:
    // std::less<> lets a string_view be looked up without building a std::string.
    std::map<std::string, T, std::less<>> values_;
};

template <class T>
struct Codec<NamedValues<T>> {
    static bool Read(const nlohmann::json& j, NamedValues<T>& out, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Fail("expected an object of named values");
        // Filled on the side and moved over at the end, so a bad value leaves `out` as it was.
        NamedValues<T> read;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Names the key while its value is read, so that an error can tell where it arose.
            LoadScope scope(ctx, it.key());
            if (!Codec<T>::Read(it.value(), read.At(it.key()), ctx)) return false;
        }
        out = std::move(read);
        return true;
    }
    static nlohmann::json Write(const NamedValues<T>& v) {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [name, value] : v.All())
            o[name] = Codec<T>::Write(value);
        return o;
    }
    static std::string Name() { return "named " + Codec<T>::Name() + " values"; }
};

}  // namespace sky
