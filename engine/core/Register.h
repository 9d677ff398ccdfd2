/*
 * Describes C++ types to the type registry during static initialisation. SKY_REGISTER defines a
 * static Registrar whose constructor fills in the type's identity and factory hooks, adds the
 * TypeInfo to the registry, then runs the block's body with a TypeBuilder bound to the stored
 * entry. The builder turns member pointers, variables, accessors and methods into type-erased
 * closures, which read and write JSON through Codec or call an operation with an Arg.
 */
#pragma once
#include <string_view>
#include <type_traits>

#include "engine/core/Codec.h"
#include "engine/core/TypeInfo.h"

namespace sky {

template <class P>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<P>;
    // bool must be tested first: std::is_integral_v<bool> is true, so the next branch would report
    // it as Int. Decaying P first makes const std::string& count as String.
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else return ArgKind::Object;
}

// Converts leniently and reports no error: any int, float or bool held in arg is cast to the
// wanted arithmetic or enum type, so 2.7f for an int parameter arrives as 2. A value of an
// unsuitable kind becomes zero, empty text or null.
template <class A>
std::decay_t<A> ArgAs(const Arg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
        return D{};
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        // For a string_view the result points into arg's own string, so the operation must not
        // keep it after the call.
        if (auto* s = std::get_if<std::string>(&arg)) return D(*s);
        return D{};
    } else if constexpr (std::is_pointer_v<D>) {
        using O = std::remove_pointer_t<D>;
        auto* r = std::get_if<Ref<Object>>(&arg);
        // A handle whose object has died tests empty here, so operations taking a pointer must
        // accept null.
        if (!r || !*r) return nullptr;
        if (auto* o = dynamic_cast<O*>(r->Get())) return o;
        // An object path given for a component parameter means that object's component.
        if constexpr (std::is_base_of_v<Component, O>) {
            if (auto* go = dynamic_cast<GameObject*>(r->Get())) return go->template GetComponent<O>();
        }
        return nullptr;
    } else {
        // The condition depends on D so that it fails only when this branch is instantiated.
        // ArgKindOf reports Object for such types, so this is what rejects them at compile time.
        static_assert(sizeof(D) == 0, "operations take no argument or one int, float, bool, text or object");
    }
}

/// Fills one type's TypeInfo; used inside SKY_REGISTER blocks.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A field, configured or run-time.
    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        // The false marks a value that lives in an object. self is cast straight from void* to T,
        // so it must be the address of the T itself; a pointer to one of its bases can differ
        // under multiple inheritance.
        info_.fields.push_back(FieldInfo{
            std::move(name), &Codec<F>::Name, false,
            [member](void* self, const nlohmann::json& j, LoadContext& ctx) {
                return Codec<F>::Read(j, static_cast<T*>(self)->*member, ctx);
            },
            [member](const void* self) { return Codec<F>::Write(static_cast<const T*>(self)->*member); }});
        return *this;
    }

    /// A static member of the type.
    template <class F>
    TypeBuilder& Static(std::string name, F* variable) {
        // The closures ignore self and keep the variable's address, so it must live as long as the
        // registry is used.
        info_.fields.push_back(FieldInfo{
            std::move(name), &Codec<F>::Name, true,
            [variable](void*, const nlohmann::json& j, LoadContext& ctx) { return Codec<F>::Read(j, *variable, ctx); },
            [variable](const void*) { return Codec<F>::Write(*variable); }});
        return *this;
    }

    /// A value reached through a getter and a setter (instance or static properties).
    template <class F>
    TypeBuilder& Property(std::string name, F (*get)(), void (*set)(F)) {
        info_.fields.push_back(FieldInfo{std::move(name), &Codec<F>::Name, true,
                                         [get, set](void*, const nlohmann::json& j, LoadContext& ctx) {
                                             // Reads into a local that starts from the current
                                             // value and calls set only on success. A failed read
                                             // leaves the property alone, and a good one still
                                             // passes through the setter's own limits.
                                             F value = get();
                                             if (!Codec<F>::Read(j, value, ctx)) return false;
                                             set(value);
                                             return true;
                                         },
                                         [get](const void*) { return Codec<F>::Write(get()); }});
        return *this;
    }

    /// A read-only value computed by a static function.
    template <class F>
    TypeBuilder& StaticReadOnly(std::string name, F (*get)()) {
        // name is copied, not moved, because the write closure in the same list captures it for
        // its message. F is decayed so that a getter returning a const reference uses the codec of
        // the plain value type.
        info_.fields.push_back(FieldInfo{
            name, &Codec<std::decay_t<F>>::Name, true,
            [n = name](void*, const nlohmann::json&, LoadContext& ctx) { return ctx.Fail(n + " is read-only"); },
            [get](const void*) { return Codec<std::decay_t<F>>::Write(get()); }});
        return *this;
    }

    /// A read-only value computed by a const member function.
    template <class F>
    TypeBuilder& ReadOnly(std::string name, F (T::*get)() const) {
        info_.fields.push_back(FieldInfo{
            name, &Codec<std::decay_t<F>>::Name, false,
            [n = name](void*, const nlohmann::json&, LoadContext& ctx) { return ctx.Fail(n + " is read-only"); },
            [get](const void* self) { return Codec<std::decay_t<F>>::Write((static_cast<const T*>(self)->*get)()); }});
        return *this;
    }

    /// A public operation with no argument or one argument.
    template <class R, class... A>
    TypeBuilder& Op(std::string name, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        // The kind stays None for a method without a parameter; any return value of fn is dropped
        // by both closures.
        OperationInfo op{std::move(name), ArgKind::None, {}};
        if constexpr (sizeof...(A) == 0) {
            op.call = [fn](void* self, const Arg&) { (static_cast<T*>(self)->*fn)(); };
        } else {
            // The comma fold only unpacks A, which the assertion above limits to one type, so this
            // yields that parameter's kind.
            op.arg = (ArgKindOf<A>(), ...);
            op.call = [fn](void* self, const Arg& arg) { (static_cast<T*>(self)->*fn)(ArgAs<A...>(arg)); };
        }
        info_.operations.push_back(std::move(op));
        return *this;
    }

private:
    TypeInfo& info_;
};

/// Unqualified type name from a stringified C++ name ("kit::Health" -> "Health").
constexpr std::string_view UnqualifiedName(std::string_view name) {
    const auto pos = name.rfind("::");
    // For "kit::Health" pos is 3 and the result starts at 5. Without the npos test, npos + 2 would
    // wrap to 1 and a plain "Health" would lose its first letter.
    return pos == std::string_view::npos ? name : name.substr(pos + 2);
}

/// Adds one type to the registry at start-up.
template <class T, class Base>
class Registrar {
public:
    Registrar(std::string_view name, void (*fill)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = std::string(UnqualifiedName(name));
        info.type = typeid(T);
        // Base may be void, as for plain records; typeid(void) is valid and then stands as the
        // base type.
        info.baseType = typeid(Base);
        if constexpr (std::is_base_of_v<Object, T>) {
            // Gives the exact T address that the field and operation closures cast back from
            // void*. The cast is unchecked, so o must really be a T. Types not derived from Object
            // skip this, as the cast would not compile.
            info.cast = [](Object* o) -> void* { return static_cast<T*>(o); };
        }
        // Abstract types and those without a default constructor can still be registered, but get
        // no addTo; the asset factory below follows the same rule.
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>) {
            info.addTo = [](GameObject& go) -> Component* { return &go.AddComponent<T>(); };
        }
        if constexpr (std::is_base_of_v<Asset, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.createAsset = []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); };
        }
        TypeInfo& added = TypeRegistry::Get().Add(std::move(info));
        // The builder must refer to the entry returned by Add, since info has been moved from and
        // fields added to it would be lost.
        TypeBuilder<T> builder(added);
        fill(builder);
    }
};

}  // namespace sky

// The second macro level lets __LINE__ expand before the paste. Pasting directly would produce the
// same literal name at every use, and two registrations in one source file would clash.
#define SKY_CAT_(a, b) a##b
#define SKY_CAT(a, b) SKY_CAT_(a, b)

/// Registers a component, asset or other object type with its base:
///   SKY_REGISTER(GameManager, sky::Component) { type.Field("timeStop", &GameManager::timeStop); }
#define SKY_REGISTER(Type, Base)                                                                   \
    static void SKY_CAT(SkyRegister_, __LINE__)(::sky::TypeBuilder<Type> & type);                  \
    static const ::sky::Registrar<Type, Base> SKY_CAT(skyRegistrar_, __LINE__)(                    \
        #Type, &SKY_CAT(SkyRegister_, __LINE__));                                                  \
    static void SKY_CAT(SkyRegister_, __LINE__)([[maybe_unused]] ::sky::TypeBuilder<Type> & type)

/// Registers a plain record (a struct of fields inside a component or asset).
#define SKY_RECORD(Type) SKY_REGISTER(Type, void)
