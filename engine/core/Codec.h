#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/DataLimits.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/foundation/Color.h"
#include "engine/foundation/EnumBounds.h"

namespace sky {

/// How a field type travels to and from JSON. Specialised per kind of value; class types without
/// a specialisation are records whose fields are registered with SKY_RECORD.
template <class T, class Enable = void>
struct Codec {
    static bool Read(const nlohmann::json& j, T& out, LoadContext& ctx);
    static nlohmann::json Write(const T& value);
    static std::string Name();
};

/// Reads the registered fields of a record or object from a JSON object; unknown keys are errors.
bool ReadFields(const TypeInfo& type, void* self, const nlohmann::json& j, LoadContext& ctx);
/// Reads fields of a component or asset (inherited ones too), skipping the given keys.
bool ReadObjectFields(const TypeInfo& type, Object& object, const nlohmann::json& j, LoadContext& ctx,
                      std::initializer_list<std::string_view> skip = {});
/// All registered instance fields of a record as one JSON object.
nlohmann::json WriteFields(const TypeInfo& type, const void* self);

template <>
struct Codec<bool> {
    static bool Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false");
        out = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v) { return v; }
    static std::string Name() { return "bool"; }
};

/// Reads a JSON integer that fits in [min, max]; a float, a text or a number past the range is an error.
bool ReadInteger(const nlohmann::json& j, int64_t min, int64_t max, int64_t& out, LoadContext& ctx);
/// Reads a finite JSON number of magnitude at most `limit`.
bool ReadNumber(const nlohmann::json& j, double limit, double& out, LoadContext& ctx);

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        // Unsigned 64-bit values past int64 are not needed by anything read from files.
        constexpr int64_t kMax = std::numeric_limits<T>::max() > static_cast<uint64_t>(INT64_MAX)
                                     ? INT64_MAX
                                     : static_cast<int64_t>(std::numeric_limits<T>::max());
        int64_t v = 0;
        if (!ReadInteger(j, static_cast<int64_t>(std::numeric_limits<T>::min()), kMax, v, ctx)) return false;
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json Write(T v) { return v; }
    static std::string Name() { return "int"; }
};

/// Enumerations are stored as integers and must be one of the values their SKY_ENUM_RANGE or
/// SKY_ENUM_FLAGS declares, so an index past a table never gets in.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static_assert(requires { SkyEnumBounds(T{}); },
                  "an enumeration read from files declares its values with SKY_ENUM_RANGE or SKY_ENUM_FLAGS");
    static bool Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        constexpr EnumBounds bounds = SkyEnumBounds(T{});
        if (!j.is_number_integer()) return ctx.Fail(fmt::format("expected an integer ({} value)", bounds.name));
        int64_t v = 0;
        if (!ReadInteger(j, INT64_MIN, INT64_MAX, v, ctx)) return false;
        if (!bounds.Contains(v)) {
            return bounds.flags ? ctx.Fail(fmt::format("{} is not a set of {} flags (bits of {})", v, bounds.name,
                                                       bounds.flags))
                                : ctx.Fail(fmt::format("{} is not a {} value ({} to {})", v, bounds.name,
                                                       bounds.first, bounds.last));
        }
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json Write(T v) { return static_cast<int>(v); }
    static std::string Name() { return "int"; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        double v = 0;
        if (!ReadNumber(j, DataLimits::kMaxNumber, v, ctx)) return false;
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json Write(T v) { return v; }
    static std::string Name() { return "float"; }
};

template <>
struct Codec<std::string> {
    static bool Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a text");
        const auto& text = j.get_ref<const std::string&>();
        if (text.size() > DataLimits::kMaxTextLength)
            return ctx.Fail(fmt::format("a text of {} bytes; at most {}", text.size(), DataLimits::kMaxTextLength));
        out = text;
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
    static std::string Name() { return "string"; }
};

/// Reads a JSON array of exactly N numbers, each within the world extent.
bool ReadFloats(const nlohmann::json& j, float* out, size_t n, LoadContext& ctx);

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(const nlohmann::json& j, V& out, LoadContext& ctx) { return ReadFloats(j, &out[0], N, ctx); }
    static nlohmann::json Write(const V& v) {
        auto a = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static std::string Name() { return "vec" + std::to_string(N); }
};

/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct Codec<glm::quat> {
    static bool Read(const nlohmann::json& j, glm::quat& out, LoadContext& ctx);
    static nlohmann::json Write(const glm::quat& q);
    static std::string Name() { return "rotation"; }
};

/// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <>
struct Codec<Color> {
    static bool Read(const nlohmann::json& j, Color& out, LoadContext& ctx);
    static nlohmann::json Write(const Color& c) { return c.ToHex(); }
    static std::string Name() { return "color"; }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array");
        if (j.size() > DataLimits::kMaxListLength)
            return ctx.Fail(fmt::format("{} elements; at most {}", j.size(), DataLimits::kMaxListLength));
        std::vector<T> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadScope scope(ctx, i);
            if (!Codec<T>::Read(j[i], items[i], ctx)) return false;
        }
        out = std::move(items);
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        auto a = nlohmann::json::array();
        for (const T& x : v) a.push_back(Codec<T>::Write(x));
        return a;
    }
    static std::string Name() { return "list of " + Codec<T>::Name(); }
};

/// Path of an object for messages and scenario reads, "A/B/C".
std::string ObjectPathOf(const Object* object);

/// References: scene objects and components by object path, data assets by name; null for none.
template <class T>
struct Codec<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) return ctx.Fail("expected a reference (text) or null");
        const auto text = j.get<std::string>();
        if constexpr (std::is_base_of_v<Asset, T>) {
            const TypeInfo* type = TypeRegistry::Get().Of<T>();
            if (!type) return ctx.Fail("asset type is not registered");
            Asset* asset = ctx.LoadAsset(*type, text);
            if (!asset) return false;
            out = dynamic_cast<T*>(asset);
            if (!out) return ctx.Fail("asset \"" + text + "\" is not a " + type->name);
        } else {
            GameObject* go = ctx.ResolveObject(text);
            if (!go) return ctx.Fail("no object at path \"" + text + "\"");
            if constexpr (std::is_same_v<T, GameObject>) {
                out = go;
            } else {
                T* c = go->template GetComponent<T>();
                if (!c) return ctx.Fail("object \"" + text + "\" has no " + Name() + " component");
                out = c;
            }
        }
        return true;
    }
    static nlohmann::json Write(const Ref<T>& ref) {
        if (!ref) return nullptr;
        if constexpr (std::is_base_of_v<Asset, T>) {
            return ref->GetName();
        } else {
            return ObjectPathOf(ref.Get());
        }
    }
    static std::string Name() {
        const TypeInfo* type = TypeRegistry::Get().Of<T>();
        return type ? type->name : "reference";
    }
};

template <class T, class E>
bool Codec<T, E>::Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    const TypeInfo* type = TypeRegistry::Get().Of<T>();
    if (!type) return ctx.Fail("this field's record type is not registered");
    if (!j.is_object()) return ctx.Fail("expected an object with the fields of " + type->name);
    if (!ReadFields(*type, &out, j, ctx)) return false;
    // A record with rules of its own checks them once its fields are in.
    if constexpr (requires { out.Validate(ctx); }) out.Validate(ctx);
    return ctx.Ok();
}

template <class T, class E>
nlohmann::json Codec<T, E>::Write(const T& value) {
    const TypeInfo* type = TypeRegistry::Get().Of<T>();
    return type ? WriteFields(*type, &value) : nlohmann::json();
}

template <class T, class E>
std::string Codec<T, E>::Name() {
    const TypeInfo* type = TypeRegistry::Get().Of<T>();
    return type ? type->name : "record";
}

}  // namespace sky
