/*
 * Looks up reflected types, fields and operations by name and moves field values between JSON and
 * objects. Lookups climb from a type to its bases and return the hit with the type that registered
 * it, because that type's cast yields the pointer its accessors expect. The readers check each
 * value before storing it, report a bad one to the load context and return false, which stops the
 * load at the first error. Fields read before the error keep their new values.
 */
#include "engine/core/TypeInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Codec.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"

namespace sky {

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    // Each TypeInfo has its own heap block, so the pointers in ordered_ and in lookup results stay
    // valid while the vector grows.
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    ordered_.push_back(types_.back().get());
    return *types_.back();
}

// A linear search in order of registration; if a name was registered twice, the first one wins.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const TypeInfo* t : ordered_)
        if (t->name == name) return t;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    for (const TypeInfo* t : ordered_)
        if (t->type == type) return t;
    return nullptr;
}

// typeid on a reference to a polymorphic object gives its dynamic type, so a derived class that
// isn't registered yields nullptr, not its base.
const TypeInfo* TypeRegistry::TypeOf(const Object& object) const { return Find(std::type_index(typeid(object))); }

const TypeInfo* TypeInfo::Base() const {
    // void marks a root type. A base that was never registered gives nullptr too, which ends the
    // climbs in IsA and the Find methods there.
    return baseType == typeid(void) ? nullptr : TypeRegistry::Get().Find(baseType);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

TypeInfo::FieldHit TypeInfo::FindField(std::string_view fieldName) const {
    // The type's own fields come before its base's, so a derived field hides a base field of the
    // same name.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return {&f, t};
    return {};
}

TypeInfo::OperationHit TypeInfo::FindOperation(std::string_view operationName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const OperationInfo& op : t->operations)
            if (op.name == operationName) return {&op, t};
    return {};
}

void TypeInfo::OperationHit::Call(Object& target, const Arg& arg) const {
    // Needs a successful hit: both pointers are used unchecked.
    operation->call(owner->cast(&target), arg);
}

std::string ArgToString(const Arg& arg) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return "none";
            else if constexpr (std::is_same_v<V, std::string>) return "\"" + v + "\"";
            else if constexpr (std::is_same_v<V, Ref<Object>>) return v ? ObjectPathOf(v.Get()) : "null";
            else return fmt::format("{}", v);
        },
        arg);
}

bool ReadFields(const TypeInfo& type, void* self, const nlohmann::json& j, LoadContext& ctx) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const TypeInfo::FieldHit hit = type.FindField(it.key());
        if (!hit.field) return ctx.FailAt(it.key(), fmt::format("{} has no field \"{}\"", type.name, it.key()));
        LoadScope scope(ctx, it.key());
        // self goes to the field as it is, even for one found in a base, where ReadObjectFields
        // casts to the owner first. The pointer must therefore suit every field the lookup can
        // return.
        if (!hit.field->read(self, it.value(), ctx)) return false;
    }
    return true;
}

bool ReadObjectFields(const TypeInfo& type, Object& object, const nlohmann::json& j, LoadContext& ctx,
                      std::initializer_list<std::string_view> skip) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Skipped keys are passed over before the lookup, so they don't fail as unknown fields.
        if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
        const TypeInfo::FieldHit hit = type.FindField(it.key());
        if (!hit.field) return ctx.FailAt(it.key(), fmt::format("{} has no field \"{}\"", type.name, it.key()));
        LoadScope scope(ctx, it.key());
        // An inherited field expects a pointer to the type that registered it.
        if (!hit.field->read(hit.owner->cast(&object), it.value(), ctx)) return false;
    }
    return true;
}

// Covers the fields this type registered itself, not those of its bases. Starting from an object
// makes a type without fields give {} rather than null.
nlohmann::json WriteFields(const TypeInfo& type, const void* self) {
    nlohmann::json out = nlohmann::json::object();
    for (const FieldInfo& f : type.fields)
        if (!f.isStatic) out[f.name] = f.write(self);
    return out;
}

bool ReadInteger(const nlohmann::json& j, int64_t min, int64_t max, int64_t& out, LoadContext& ctx) {
    if (!j.is_number_integer()) return ctx.Fail("expected an integer");
    // Has to come before the signed conversion, which would wrap: 18446744073709551615 would turn
    // into -1 and could pass a range that allows negatives.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(max))
        return ctx.Fail(fmt::format("{} is out of range ({} to {})", j.get<uint64_t>(), min, max));
    const auto v = j.get<int64_t>();
    if (v < min || v > max) return ctx.Fail(fmt::format("{} is out of range ({} to {})", v, min, max));
    out = v;
    return true;
}

bool ReadNumber(const nlohmann::json& j, double limit, double& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    const auto v = j.get<double>();
    // NaN would slip through the limit test alone, since comparing it gives false.
    if (!std::isfinite(v) || std::abs(v) > limit)
        return ctx.Fail(fmt::format("{} is out of range (-{:g} to {:g})", v, limit, limit));
    out = v;
    return true;
}

bool ReadFloats(const nlohmann::json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) return ctx.Fail(fmt::format("expected an array of {} numbers", n));
    constexpr double kLimit = DataLimits::kWorldExtent;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return ctx.Fail(fmt::format("expected an array of {} numbers", n));
        // The place is only built for a message: vectors are the bulk of a scene.
        const auto v = j[i].get<double>();
        // The negated form rejects NaN as well. Entries before the bad one are already in out by
        // then.
        if (!(std::abs(v) <= kLimit))
            return ctx.FailAt(std::to_string(i), fmt::format("{} is out of range (-{:g} to {:g})", v, kLimit, kLimit));
        out[i] = static_cast<float>(v);
    }
    return true;
}

bool Codec<glm::quat>::Read(const nlohmann::json& j, glm::quat& out, LoadContext& ctx) {
    glm::vec3 euler;
    // Reads through &euler.x as an array of three, as the vector's x, y and z lie next to each
    // other.
    if (!ReadFloats(j, &euler.x, 3, ctx)) return false;
    out = Transform::EulerToQuat(euler);
    return true;
}

// The angles are rebuilt from the quaternion, so the numbers can differ from those read in while
// the rotation is the same: -90 is written as about 270.
nlohmann::json Codec<glm::quat>::Write(const glm::quat& q) {
    const glm::vec3 e = Transform::QuatToEuler(q);
    return nlohmann::json::array({e.x, e.y, e.z});
}

bool Codec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        if (!Color::FromHex(j.get<std::string>(), out)) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so an array of three numbers gives an opaque colour.
        float c[4] = {1, 1, 1, 1};
        if (!ReadFloats(j, c, j.size(), ctx)) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return ctx.Fail("expected a colour \"#RRGGBB\" or [r, g, b, a]");
}

// A component gives its object's path, so components of one object share the same text. Null, or
// an object of another kind, gives an empty string.
std::string ObjectPathOf(const Object* object) {
    if (auto* go = dynamic_cast<const GameObject*>(object)) return go->GetPath();
    if (auto* c = dynamic_cast<const Component*>(object)) return c->GetGameObject().GetPath();
    if (auto* a = dynamic_cast<const Asset*>(object)) return a->GetName();
    return {};
}

}  // namespace sky
