/*
 * Delivers events to their handlers and converts scene bindings to and from JSON.
 * ListenerList::Run calls a copy of the bindings first, then the listeners; while any run is
 * active, additions wait in added_ and removals only mark entries, and the outermost run applies
 * both at its end. The copies sit on one scratch stack shared by all events, so Invokes have to
 * nest strictly. ReadBinding resolves the operation first, since its type decides how the target
 * is found and its argument kind how ArgFromJson reads the constant.
 */
#include "engine/events/Event.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <iterator>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"

namespace sky {

// With anyOf set, the search runs on each call and target is not read. A dead target, no match or
// an empty operation makes the call do nothing.
void EventBinding::Call(const Arg& eventArg) const {
    Object* t = anyOf ? GameObject::FindObjectOfType(*anyOf) : target.Get();
    if (!t || !operation) return;
    operation.Call(*t, constant ? *constant : eventArg);
}

namespace {
// One level per nested Invoke; a deque keeps each level in place while deeper ones are added.
struct BindingScratch {
    std::deque<std::vector<EventBinding>> levels;
    // Levels in use; those beyond it keep their storage for later Invokes.
    size_t depth = 0;
};

BindingScratch& Scratch() {
    static BindingScratch scratch;
    return scratch;
}

// An outer Invoke takes level 0 and one nested in it level 1; once both end, depth is 0 again and
// the next Invoke reuses level 0.
std::vector<EventBinding>& AcquireLevel() {
    BindingScratch& s = Scratch();
    if (s.depth == s.levels.size()) s.levels.emplace_back();
    return s.levels[s.depth++];
}
}  // namespace

BindingsCopy::BindingsCopy(const std::vector<EventBinding>& bindings) : copy_(AcquireLevel()) {
    copy_.assign(bindings.begin(), bindings.end());
}

// Only steps the depth back, so copies must end in the reverse order of their creation. The old
// contents stay until the next assign.
BindingsCopy::~BindingsCopy() {
    --Scratch().depth;
}

// Ids start at 1, which leaves 0 free to mark a removed entry.
ListenerList::Id ListenerList::Add(std::function<void(const Arg&)> fn) {
    (depth_ > 0 ? added_ : entries_).push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void ListenerList::Remove(Id id) {
    for (Entry& e : entries_) {
        if (e.id != id) continue;
        if (depth_ > 0) {
            e.id = 0;  // dropped after the running Invoke ends
            e.removedIn = runs_;
            dirty_ = true;
        } else {
            entries_.erase(
                std::find_if(entries_.begin(), entries_.end(), [id](const Entry& x) { return x.id == id; }));
        }
        return;
    }
    // Added during the running Invoke and not run yet: nothing holds it.
    std::erase_if(added_, [id](const Entry& x) { return x.id == id; });
}

void ListenerList::Clear() {
    // These have not run yet, so they can go at once even during a run.
    added_.clear();
    if (depth_ == 0) {
        entries_.clear();
        return;
    }
    for (Entry& e : entries_) {
        // An entry removed earlier keeps its own removedIn. Overwriting it with the current run
        // number would let a nested run call a listener removed before that run began.
        if (e.id == 0) continue;
        e.id = 0;
        e.removedIn = runs_;
    }
    dirty_ = true;
}

void ListenerList::Run(const Arg& arg, const std::vector<EventBinding>* bindings) {
    ++depth_;
    // Numbers grow with each run, nested ones included, so comparing them tells whether a removal
    // came before or after a run began.
    const uint64_t run = ++runs_;
    // Listeners added during the run wait for the next Invoke. Removed entries only lose their
    // id until the outermost run ends, so each handler stays in place; one removed during this
    // run (or a nested one) still runs here, one removed before it began does not.
    const size_t n = entries_.size();
    if (bindings) {
        // Copied: a binding may change the event's own bindings.
        const BindingsCopy copy(*bindings);
        for (const EventBinding& b : copy.Get())
            b.Call(arg);
    }
    // If a listener is removed during run 5, its removedIn is 5: run 5 still calls it (5 >= 5),
    // but a nested run 6 started afterwards skips it. The first n entries stay in place, as
    // nothing is erased or inserted while depth_ is above 0.
    for (size_t i = 0; i < n; ++i)
        if (entries_[i].id != 0 || entries_[i].removedIn >= run) entries_[i].fn(arg);
    // A nested run leaves the cleanup to the outermost one, whose loop still indexes entries_.
    if (--depth_ > 0) return;
    if (dirty_) {
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dirty_ = false;
    }
    if (!added_.empty()) {
        // Appended after the survivors, which keeps the order in which listeners were added.
        entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()),
                        std::make_move_iterator(added_.end()));
        added_.clear();
    }
}

// Counts waiting listeners but not removed ones still held: three entries, one removed and one
// added during a run, give 3.
size_t ListenerList::Count() const {
    return added_.size() + static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                             [](const Entry& e) { return e.id != 0; }));
}

bool ArgFromJson(const nlohmann::json& j, ArgKind kind, LoadContext& ctx, Arg& out) {
    switch (kind) {
        case ArgKind::None:
            // The JSON value is not looked at, since the operation takes no argument.
            out = {};
            return true;
        case ArgKind::Bool:
            if (!j.is_boolean()) return ctx.Fail("expected true or false");
            out = j.get<bool>();
            return true;
        case ArgKind::Int: {
            // A whole number written as 2.0 is taken too; anything past an int is refused.
            double v = 0;
            if (!ReadNumber(j, static_cast<double>(INT32_MAX), v, ctx)) return false;
            out = static_cast<int>(v);
            return true;
        }
        case ArgKind::Float: {
            float v = 0;
            if (!Codec<float>::Read(j, v, ctx)) return false;
            out = v;
            return true;
        }
        case ArgKind::String:
            if (!j.is_string()) return ctx.Fail("expected a text");
            out = j.get<std::string>();
            return true;
        case ArgKind::Object: {
            // Null is a valid value here and gives an empty reference; a path that finds nothing
            // is an error.
            if (j.is_null()) {
                out = Ref<Object>();
                return true;
            }
            if (!j.is_string()) return ctx.Fail("expected an object path");
            GameObject* go = ctx.ResolveObject(j.get<std::string>());
            if (!go) return ctx.Fail(fmt::format("no object at path \"{}\"", j.get<std::string>()));
            out = Ref<Object>(go);
            return true;
        }
    }
    return false;
}

// On failure out can be left partly filled; Codec::Read reads into a local vector, so the event
// keeps its old bindings.
bool ReadBinding(const nlohmann::json& j, LoadContext& ctx, EventBinding& out) {
    if (!j.is_object()) return ctx.Fail("a binding is {\"target\": path, \"call\": \"Type.Operation\"}");
    // Unknown keys are refused, so a misspelt one is reported instead of being ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "asset" && it.key() != "call" && it.key() != "arg")
            return ctx.FailAt(it.key(), fmt::format("unknown binding property \"{}\"", it.key()));
    auto call = j.find("call");
    if (call == j.end() || !call->is_string())
        return ctx.Fail("a binding needs \"call\": \"Type.Operation\"");
    const std::string text = call->get<std::string>();
    // Splits at the first dot: "Door.Open" gives type "Door" and operation "Open"; any further dot
    // stays in the operation name.
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return ctx.FailAt("call", "expected \"Type.Operation\"");
    const std::string typeName = text.substr(0, dot), opName = text.substr(dot + 1);
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) return ctx.FailAt("call", fmt::format("unknown type \"{}\"", typeName));
    out.operation = type->FindOperation(opName);
    if (!out.operation)
        return ctx.FailAt("call", fmt::format("{} has no operation \"{}\"", typeName, opName));

    // With both "asset" and "target" present, the asset is used and the target is not read.
    if (auto asset = j.find("asset"); asset != j.end()) {
        LoadScope scope(ctx, "asset");
        if (!asset->is_string()) return ctx.Fail("expected an asset name");
        Asset* a = ctx.LoadAsset(*type, asset->get<std::string>());
        if (!a) return false;
        out.target = Ref<Object>(a);
    } else if (auto target = j.find("target"); target != j.end() && target->is_string() && *target == "*") {
        if (!type->addTo)
            return ctx.FailAt("target", fmt::format("\"*\" needs a component type, not {}", typeName));
        out.anyOf = type;
    } else if (target != j.end()) {
        LoadScope scope(ctx, "target");
        if (!target->is_string()) return ctx.Fail("expected an object path");
        GameObject* go = ctx.ResolveObject(target->get<std::string>());
        if (!go) return ctx.Fail(fmt::format("no object at path \"{}\"", target->get<std::string>()));
        // Operations of GameObject act on the object itself; for other types the object must carry
        // a component of that type.
        if (type == TypeRegistry::Get().Of<GameObject>()) {
            out.target = Ref<Object>(go);
        } else {
            Component* c = go->GetComponent(*type);
            if (!c)
                return ctx.Fail(fmt::format("object \"{}\" has no {}", target->get<std::string>(), typeName));
            out.target = Ref<Object>(c);
        }
    } else {
        return ctx.Fail("a binding needs a \"target\" object path or an \"asset\" name");
    }

    // Left empty without "arg", so Call passes the event's own argument.
    out.constant.reset();
    if (auto arg = j.find("arg"); arg != j.end()) {
        LoadScope scope(ctx, "arg");
        Arg a;
        if (!ArgFromJson(*arg, out.operation.operation->arg, ctx, a)) return false;
        out.constant = std::move(a);
    }
    return true;
}

nlohmann::json WriteBinding(const EventBinding& b) {
    nlohmann::json j;
    Object* t = b.target.Get();
    const std::string call = b.operation ? b.operation.owner->name + "." + b.operation.operation->name : "";
    // Tested first because ReadBinding leaves target unset for "*". A dead target fails the asset
    // cast and is written as null.
    if (b.anyOf)
        j["target"] = "*";
    else if (auto* a = dynamic_cast<Asset*>(t))
        j["asset"] = a->GetName();
    else
        j["target"] = t ? nlohmann::json(ObjectPathOf(t)) : nlohmann::json();
    j["call"] = call;
    if (b.constant) j["arg"] = ArgToString(*b.constant);
    return j;
}

}  // namespace sky
