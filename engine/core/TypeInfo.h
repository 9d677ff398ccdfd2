#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace sky {

class Object;
class Component;
class GameObject;
class Asset;
class LoadContext;

/// Kind of the single optional argument of an operation.
enum class ArgKind { None, Int, Float, Bool, String, Object };

/// A value passed to an operation by name: from a scene binding, a scenario or an event.
using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

/// One reflected field. `self` points at the exact type that registered the field
/// (or is null for static members).
struct FieldInfo {
    std::string name;
    /// Name of the field's value type for messages ("int", "list of vec3", "GameEvent").
    std::string (*typeName)() = nullptr;
    bool isStatic = false;
    /// Reads a JSON value into the field; on a bad value reports to the context and returns false.
    std::function<bool(void* self, const nlohmann::json& value, LoadContext& ctx)> read;
    /// The field's current value as JSON (references as paths or asset names).
    std::function<nlohmann::json(const void* self)> write;
};

/// One reflected public operation, callable by name.
struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const Arg& arg)> call;
};

/// Everything the registry knows of one type: name, base, fields, operations, how to make one.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    /// Casts an Object of this type to the `self` pointer its fields and operations expect.
    void* (*cast)(Object*) = nullptr;
    /// Adds a component of this type to an object (component types only).
    std::function<Component*(GameObject&)> addTo;
    /// Creates an empty data asset of this type (asset types only).
    std::function<std::unique_ptr<Asset>()> createAsset;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    /// Base type in the registry, or nullptr at the root.
    [[nodiscard]] const TypeInfo* Base() const;
    /// True when this type is `other` or derives from it.
    [[nodiscard]] bool IsA(const TypeInfo& other) const;

    struct FieldHit {
        const FieldInfo* field = nullptr;
        const TypeInfo* owner = nullptr;
    };
    /// Field of this type or of a base, with the type that registered it.
    [[nodiscard]] FieldHit FindField(std::string_view fieldName) const;

    struct OperationHit {
        const OperationInfo* operation = nullptr;
        const TypeInfo* owner = nullptr;
        explicit operator bool() const { return operation != nullptr; }
        /// Runs the operation on an object of (a type derived from) `owner`.
        void Call(Object& target, const Arg& arg) const;
    };
    [[nodiscard]] OperationHit FindOperation(std::string_view operationName) const;
};

/// All reflected types of the program, filled by registrations in each type's own source file.
class TypeRegistry {
public:
    static TypeRegistry& Get();
    TypeInfo& Add(TypeInfo info);
    [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* Find(std::type_index type) const;
    template <class T>
    [[nodiscard]] const TypeInfo* Of() const {
        return Find(std::type_index(typeid(T)));
    }
    /// Reflected type of an object's dynamic type, nullptr when that type is not registered.
    [[nodiscard]] const TypeInfo* TypeOf(const Object& object) const;
    [[nodiscard]] const std::vector<TypeInfo*>& All() const { return ordered_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<TypeInfo*> ordered_;
};

/// Converts an operation argument to the parameter type, as scenes and scenarios expect
/// (numbers convert between int, float and bool; anything else gives the type's default).
template <class A>
std::decay_t<A> ArgAs(const Arg& arg);

/// Text of an argument for messages.
std::string ArgToString(const Arg& arg);

}  // namespace sky
