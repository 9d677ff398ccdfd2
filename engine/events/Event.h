#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace sky {

/// One handler bound in a scene: an operation of a target (object, component or asset), called
/// with the binding's constant argument when it has one, else with the event's own argument.
struct EventBinding {
    Ref<Object> target;
    TypeInfo::OperationHit operation;
    std::optional<Arg> constant;
    /// Target "*": the first active component of the operation's type, found when the event runs
    /// (how a template reaches its scene's single managers).
    const TypeInfo* anyOf = nullptr;

    /// Calls the operation if the target still lives.
    void Call(const Arg& eventArg) const;
};

/// Handlers run in the order listeners were added. Each Invoke reaches exactly the listeners
/// registered when it began: one added while it runs waits for the next Invoke, one removed
/// while it runs still hears this one (a click that hides its own panel must not silence the
/// panel's other handlers). Running allocates nothing.
class ListenerList {
public:
    using Id = uint32_t;
    Id Add(std::function<void(const Arg&)> fn);
    void Remove(Id id);
    void Clear();
    /// Calls a copy of `bindings` (when given), then every listener registered when the call began.
    void Run(const Arg& arg, const std::vector<EventBinding>* bindings = nullptr);
    [[nodiscard]] size_t Count() const;

private:
    struct Entry {
        Id id;
        std::function<void(const Arg&)> fn;
        // The latest Run begun when the entry was removed: the Runs up to it still call it.
        uint64_t removedIn = 0;
    };
    std::vector<Entry> entries_;
    // Listeners added while running wait here, so entries_ never moves under a running handler.
    std::vector<Entry> added_;
    Id nextId_ = 1;
    uint64_t runs_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

/// A copy of an event's scene bindings for the length of one Invoke, in storage kept from one
/// Invoke to the next (one level per nested Invoke), so running bindings allocates nothing.
class BindingsCopy {
public:
    explicit BindingsCopy(const std::vector<EventBinding>& bindings);
    ~BindingsCopy();
    BindingsCopy(const BindingsCopy&) = delete;
    BindingsCopy& operator=(const BindingsCopy&) = delete;
    [[nodiscard]] const std::vector<EventBinding>& Get() const { return copy_; }

private:
    std::vector<EventBinding>& copy_;
};

/// A bindable event with no argument or one argument: scene bindings plus run-time listeners.
template <class... A>
class Event {
    static_assert(sizeof...(A) <= 1, "events carry no argument or one");

public:
    using ListenerId = ListenerList::Id;

    /// Adds a run-time listener; the id removes it again.
    ListenerId AddListener(std::function<void(A...)> fn) {
        return listeners_.Add([fn = std::move(fn)](const Arg& arg) {
            if constexpr (sizeof...(A) == 0) {
                (void)arg;
                fn();
            } else {
                fn(ArgAs<A...>(arg));
            }
        });
    }
    void RemoveListener(ListenerId id) { listeners_.Remove(id); }
    /// Removes the run-time listeners; scene bindings stay.
    void RemoveAllListeners() { listeners_.Clear(); }

    /// Runs the scene bindings, then the run-time listeners.
    void Invoke(A... args) {
        // The bindings run inside the listeners' run: a binding that hides the listeners' owner
        // (a click closing its own window) does not cut them off from this click.
        listeners_.Run(MakeArg(args...), bindings.empty() ? nullptr : &bindings);
    }

    [[nodiscard]] size_t ListenerCount() const { return listeners_.Count(); }

    /// Bindings from the scene (or added in code).
    std::vector<EventBinding> bindings;

private:
    static Arg MakeArg() { return {}; }
    template <class T>
    static Arg MakeArg(const T& v) {
        if constexpr (std::is_same_v<T, bool>)
            return Arg(v);
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return Arg(static_cast<int>(v));
        else if constexpr (std::is_floating_point_v<T>)
            return Arg(static_cast<float>(v));
        else if constexpr (std::is_convertible_v<T, std::string>)
            return Arg(std::string(v));
        else if constexpr (std::is_pointer_v<T>)
            return Arg(Ref<Object>(static_cast<Object*>(v)));
        else
            return Arg(Ref<Object>(v));
    }

    ListenerList listeners_;
};

/// Reads an argument for an operation from JSON (an object argument from an object path).
bool ArgFromJson(const nlohmann::json& j, ArgKind kind, LoadContext& ctx, Arg& out);
/// Reads one binding {"target": path | "*" | "asset": name, "call": "Type.Operation", "arg": value}.
bool ReadBinding(const nlohmann::json& j, LoadContext& ctx, EventBinding& out);
nlohmann::json WriteBinding(const EventBinding& b);

}  // namespace sky

#include "engine/core/Register.h"

namespace sky {

template <class... A>
struct Codec<Event<A...>> {
    static bool Read(const nlohmann::json& j, Event<A...>& out, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array of bindings");
        std::vector<EventBinding> bindings(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadScope scope(ctx, i);
            if (!ReadBinding(j[i], ctx, bindings[i])) return false;
        }
        out.bindings = std::move(bindings);
        return true;
    }
    static nlohmann::json Write(const Event<A...>& e) {
        auto a = nlohmann::json::array();
        for (const EventBinding& b : e.bindings)
            a.push_back(WriteBinding(b));
        return a;
    }
    static std::string Name() { return "event"; }
};

}  // namespace sky
