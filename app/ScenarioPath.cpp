/*
 * Turns the textual addresses of a scenario into reads, writes, operation calls, clicks and key
 * presses on the running game. Parse splits an address into a prefix, object, type and member
 * without judging it. The Check methods test the result against the type registry and the address
 * grammar, so they need no loaded scene, while Read, Set and Call parse again and look up the live
 * object or asset at that moment. For a typed address, ScenarioMember is asked before the
 * reflected fields, in checking as in running, so both settle on the same member. No object
 * pointer is kept between calls, because objects can go away while the scenario plays.
 */
#include "app/ScenarioPath.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <functional>
#include <limits>

#include "app/ScenarioMember.h"
#include "engine/assets/Application.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Codec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/Store.h"
#include "services/AdCallLog.h"
#include "services/AnalyticsLog.h"

namespace sky {
namespace {

using nlohmann::json;

using StoreInt = Store::Int;

// The parts of an address, held as copies. An empty part means that it was not given, and the code
// below chooses its branch by which parts are empty.
struct Parsed {
    std::string prefix;  // one of kPrefixes, or empty
    std::string rest;    // what follows a prefix (for asset: the name)
    std::string object;  // object path, may be empty
    std::string type;    // type name, may be empty
    std::string member;  // field or operation name
};

// A prefix counts only when it is the whole text before the first colon. An object that bears one
// of these names can therefore not be addressed as "log:Type.field".
constexpr std::string_view kPrefixes[] = {"store", "log", "sound", "links", "analytics",
                                          "ads",   "asset", "count", "distance"};

// Splits at the first dot, so later dots stay in the member. Without a dot the whole text becomes
// the type and the member stays empty, which CheckMember refuses.
void SplitMember(std::string_view text, Parsed& p) {
    const size_t dot = text.find('.');
    p.type = text.substr(0, dot);
    if (dot != std::string_view::npos) p.member = text.substr(dot + 1);
}

/// "Type.member" with a registered type (the member itself may hold a colon: "param:Roping").
bool IsMemberPath(std::string_view text) {
    const size_t dot = text.find('.');
    const size_t colon = text.find(':');
    // A colon before the dot means that an object path comes first, as in
    // "A/B:Transform.position".
    if (dot == std::string_view::npos || (colon != std::string_view::npos && colon < dot)) return false;
    return TypeRegistry::Get().Find(text.substr(0, dot)) != nullptr;
}

/// `operation`: a text without a colon is always `Type.Operation`, known type or not.
Parsed Parse(std::string_view text, bool operation = false) {
    Parsed p;
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view head = text.substr(0, colon);
        for (std::string_view prefix : kPrefixes) {
            if (head != prefix) continue;
            p.prefix = prefix;
            std::string_view rest = text.substr(colon + 1);
            // Only an asset address is split further: "asset:NAME:Type.field" gives the rest
            // "NAME", the type and the field. For the other prefixes the rest is kept whole, later
            // colons included, so "count:tag:X" leaves "tag:X".
            if (prefix == "asset") {
                const size_t end = rest.find(':');
                p.rest = rest.substr(0, end);
                if (end != std::string_view::npos) SplitMember(rest.substr(end + 1), p);
            } else {
                p.rest = rest;
            }
            return p;
        }
    }
    // A text such as "Crate.01" whose first part is no registered type is read as an object path,
    // since object names may hold dots. For operations it is split all the same, so that the error
    // names the unknown type.
    if (IsMemberPath(text) || (operation && colon == std::string_view::npos)) {
        SplitMember(text, p);
        return p;
    }
    if (colon == std::string_view::npos) {
        p.object = text;  // a plain object path
        return p;
    }
    // The first colon ends the object path and later ones belong to the member:
    // "A/B:Animator.param:Roping" gives the object "A/B", the type "Animator" and the member
    // "param:Roping".
    p.object = text.substr(0, colon);
    SplitMember(text.substr(colon + 1), p);
    return p;
}

// The active scene is searched before the persistent one, so it wins when both hold an object at
// the same path.
GameObject* FindObject(std::string_view path) {
    Runtime& rt = Runtime::Get();
    for (Scene* scene : {&rt.GetActiveScene(), &rt.GetPersistentScene()})
        if (GameObject* go = scene->FindByPath(path)) return go;
    return nullptr;
}

/// Every object of the loaded scenes that is not being destroyed, in hierarchy order, until
/// `visit` returns true.
bool AnyObject(const std::function<bool(GameObject&)>& visit) {
    // Held in a std::function so that the lambda can call itself. An object being destroyed hides
    // its whole subtree, and a true result unwinds through all levels to stop the walk.
    std::function<bool(GameObject&)> walk = [&](GameObject& go) {
        if (go.IsDestroying()) return false;
        if (visit(go)) return true;
        for (int i = 0; i < go.GetTransform().GetChildCount(); ++i)
            if (walk(go.GetTransform().GetChild(i).GetGameObject())) return true;
        return false;
    };
    Runtime& rt = Runtime::Get();
    for (Scene* scene : {&rt.GetActiveScene(), &rt.GetPersistentScene()})
        for (GameObject* root : scene->GetRootObjects())
            if (walk(*root)) return true;
    return false;
}

/// First component of the type: active and enabled ones first, in hierarchy order.
Component* FindComponent(const TypeInfo& type) {
    // The walk ends at the first active and enabled component. The first one met in any state is
    // remembered, so a component that is switched off can still be reached when there is no better
    // one.
    Component* first = nullptr;
    Component* fallback = nullptr;
    AnyObject([&](GameObject& go) {
        Component* c = go.GetComponent(type);
        if (c && c->IsActiveAndEnabled()) first = c;
        if (c && !fallback) fallback = c;
        return first != nullptr;
    });
    return first ? first : fallback;
}

// Compares descriptor addresses, so it matches GameObject itself and relies on the registry
// handing out the same TypeInfo for it each time.
bool IsGameObject(const TypeInfo& type) { return &type == TypeRegistry::Get().Of<GameObject>(); }
bool IsAssetType(const TypeInfo& type) { return type.IsA(*TypeRegistry::Get().Of<Asset>()); }

/// The object a `Type.member` or `path:Type.member` address points at.
Object* Target(const Parsed& p, const TypeInfo& type, std::string& why) {
    // Without an object path the search covers components only, which is why CheckMember demands a
    // path for GameObject members. A null result comes with the reason in `why`.
    if (p.object.empty()) {
        Component* c = FindComponent(type);
        if (!c) why = fmt::format("no {} in the loaded scenes", type.name);
        return c;
    }
    GameObject* go = FindObject(p.object);
    if (!go) {
        why = fmt::format("no object at path \"{}\"", p.object);
        return nullptr;
    }
    if (IsGameObject(type)) return go;
    Component* c = go->GetComponent(type);
    if (!c) why = fmt::format("object \"{}\" has no {}", p.object, type.name);
    return c;
}

/// The data asset an `asset:NAME:Type.field` address points at.
Object* AssetTarget(const Parsed& p, const TypeInfo& type, std::string& why) {
    return Runtime::Get().GetAssets().TryLoad(p.rest, &type, why);
}

// Tests an address against the registry alone; whether the object or asset exists shows only when
// the step runs. After a true result the type is known to be registered and the operation, member
// or field is known to be there, and the callers below rely on that when they use lookups without
// a null test.
bool CheckMember(const Parsed& p, bool operation, bool writing, std::string& why) {
    if (p.type.empty() || p.member.empty()) {
        why = operation ? "expected \"Type.Operation\" or \"path:Type.Operation\"" : "expected Type.field";
        return false;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    if (!type) return why = fmt::format("unknown type \"{}\"", p.type), false;
    if (p.prefix == "asset" && !IsAssetType(*type))
        return why = fmt::format("{} is not a data asset type", p.type), false;
    if (p.prefix.empty() && p.object.empty() && IsGameObject(*type))
        return why = "GameObject members need an object path (path:GameObject.member)", false;
    if (operation) {
        if (type->FindOperation(p.member)) return true;
        return why = fmt::format("{} has no operation \"{}\"", p.type, p.member), false;
    }
    // Asked before the reflected fields, so a table member hides a field of the same name here
    // just as it does in Read and Set.
    if (const ScenarioMember* m = ScenarioMember::Find(*type, p.member)) {
        if (writing && !m->IsWritable()) return why = fmt::format("{}.{} is read-only", p.type, p.member), false;
        return true;
    }
    if (type->FindField(p.member).field) return true;
    return why = fmt::format("{} has no field \"{}\"", p.type, p.member), false;
}

/// A loader's error (": at /0/min: reason", from a context named "") as a place and a reason.
void SplitLoadError(const LoadContext& ctx, std::string_view base, std::string& at, std::string& why) {
    const std::string& e = ctx.Error();
    constexpr std::string_view kLead = ": at ";
    // The search starts behind the lead, which itself contains ": ". With the base "/value", the
    // error ": at /0/min: too low" gives the place "/value/0/min" and the reason "too low"; a
    // place of "/" stands for the value as a whole and adds nothing to the base.
    const size_t end = e.find(": ", kLead.size());
    if (!e.starts_with(kLead) || end == std::string::npos) {
        at = base;
        why = e;
        return;
    }
    const std::string place = e.substr(kLead.size(), end - kLead.size());
    at = std::string(base) + (place == "/" ? "" : place);
    why = e.substr(end + 2);
}

LoadContext ScenarioContext() {
    // The empty name makes the loader's errors begin with ": at ", the form SplitLoadError looks
    // for. The resolver lets a value refer to an object of the loaded scenes by its path.
    LoadContext ctx("");
    ctx.resolveObject = [](std::string_view path) { return FindObject(path); };
    return ctx;
}

json ReadStore(const std::string& key) {
    Store& store = Runtime::Get().GetStore();
    if (!store.HasKey(key)) return nullptr;
    // Used as the default of GetString to tell the two kinds of value apart: when it comes back,
    // the key holds no text and is read as an integer. A missing key was already answered with
    // null.
    static constexpr std::string_view kNotText = "\x01not-a-text";
    const std::string s = store.GetString(key, kNotText);
    return s == kNotText ? json(store.GetInt(key)) : json(s);
}

// Counts only objects that are active in the hierarchy, by name or, after "tag:", by tag. The
// visitor returns false each time so that the walk covers the whole of both scenes.
int CountObjects(std::string_view what) {
    const bool byTag = what.starts_with("tag:");
    const std::string_view wanted = byTag ? what.substr(4) : what;
    int n = 0;
    AnyObject([&](GameObject& go) {
        if (go.IsActiveInHierarchy() && (byTag ? go.GetTag() == wanted : go.GetName() == wanted)) ++n;
        return false;
    });
    return n;
}

bool Distance(std::string_view pair, json& out, std::string& why) {
    const size_t comma = pair.find(',');
    // Counts on CheckPath having made sure of exactly one comma with text on both sides. Blanks
    // are not trimmed, so "A, B" looks for an object whose path begins with a space.
    const std::string_view names[] = {pair.substr(0, comma), pair.substr(comma + 1)};
    glm::vec3 at[2];
    for (int i = 0; i < 2; ++i) {
        const GameObject* go = FindObject(names[i]);
        if (!go) return why = fmt::format("no object at path \"{}\"", names[i]), false;
        at[i] = go->GetTransform().GetPosition();
    }
    out = glm::distance(at[0], at[1]);
    return true;
}

}  // namespace

// Checks the form of an address before the run. With `writing` set, the store, assets, and members
// or fields of objects are accepted, while the other prefixes and plain object paths are refused.
bool ScenarioPath::CheckPath(std::string_view path, bool writing, std::string& why) {
    const Parsed p = Parse(path);
    if (p.prefix == "asset") {
        if (p.rest.empty()) return why = "expected asset:NAME:Type.field", false;
        return CheckMember(p, false, writing, why);
    }
    if (!p.prefix.empty()) {
        const std::string& prefix = p.prefix;
        if (writing && prefix != "store") return why = prefix + ": can only be read", false;
        if (prefix == "store" && p.rest.empty()) return why = "store: needs a key", false;
        if ((prefix == "log" || prefix == "sound" || prefix == "links" || prefix == "analytics" || prefix == "ads") &&
            !p.rest.empty())
            return why = fmt::format("{}: takes nothing after the colon", prefix), false;
        if (prefix == "count" && (p.rest.empty() || p.rest == "tag:"))
            return why = "expected count:NAME or count:tag:TAG", false;
        if (prefix == "distance") {
            // Exactly one comma is allowed, with text on both sides: "distance:A,B" passes, while
            // "distance:,B", "distance:A," and "distance:A,B,C" are refused.
            const size_t comma = p.rest.find(',');
            if (comma == 0 || comma == std::string::npos || comma + 1 == p.rest.size() ||
                p.rest.find(',', comma + 1) != std::string::npos)
                return why = "expected distance:A,B with two object paths", false;
        }
        return true;
    }
    if (p.type.empty()) {
        if (p.object.empty()) return why = "empty path", false;
        if (writing) return why = "set needs Type.field or path:Type.field", false;
        return true;
    }
    return CheckMember(p, false, writing, why);
}

bool ScenarioPath::CheckObjectPath(std::string_view path, std::string& why) {
    const Parsed p = Parse(path);
    // Passes only a text that Parse left as a bare object path, so a "Type.field" address or
    // anything with a colon is refused.
    if (p.prefix.empty() && p.type.empty() && !p.object.empty()) return true;
    why = "expected an object path (A/B/C)";
    return false;
}

bool ScenarioPath::CheckOperation(std::string_view call, ArgKind& arg, std::string& why) {
    const Parsed p = Parse(call, true);
    if (!p.prefix.empty()) return why = "expected \"Type.Operation\" or \"path:Type.Operation\"", false;
    if (!CheckMember(p, true, false, why)) return false;
    // Needs no null tests, because CheckMember has just found both the type and the operation. The
    // argument kind tells the caller whether a call must bring a value.
    arg = TypeRegistry::Get().Find(p.type)->FindOperation(p.member).operation->arg;
    return true;
}

bool ScenarioPath::CheckKey(std::string_view key, std::string& why) {
    if (Input::KeyFromName(key) != KeyCode::None) return true;
    why = fmt::format("unknown key \"{}\"", key);
    return false;
}

bool ScenarioPath::CheckStoreValue(const json& value, std::string& why) {
    if (value.is_string()) return true;
    if (!value.is_number_integer()) return why = "store values are integers or texts", false;
    // The JSON library keeps non-negative parsed integers as unsigned, and they are compared as
    // such: 18446744073709551615 fetched as int64_t would turn into -1 and could slip through the
    // range test. A value written as 3.0 has already been refused, since it is not stored as an
    // integer.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<StoreInt>::max())
                          : value.get<int64_t>() >= std::numeric_limits<StoreInt>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<StoreInt>::max();
    if (!fits)
        why = fmt::format("{} does not fit the store's integers ({} to {})", value.dump(),
                          std::numeric_limits<StoreInt>::min(), std::numeric_limits<StoreInt>::max());
    return fits;
}

ScenarioPath::Value ScenarioPath::Read(std::string_view path) {
    Value v;
    const Parsed p = Parse(path);
    // The prefixed sources below succeed unless they say otherwise. The list sources start from an
    // empty array, so an absent audio system or analytics log reads as an empty list instead of an
    // error.
    v.ok = true;
    if (p.prefix == "store") {
        v.value = ReadStore(p.rest);
        return v;
    }
    if (p.prefix == "log") {
        v.value = json::array();
        for (const Log::Entry& e : Log::Captured()) v.value.push_back(e.text);
        return v;
    }
    if (p.prefix == "sound") {
        v.value = json::array();
        if (const AudioSystem* audio = AudioSystem::TryGet())
            for (const PlayRecord& r : audio->History()) v.value.push_back(r.sound);
        return v;
    }
    if (p.prefix == "links") {
        v.value = Application::GetOpenedUrls();
        return v;
    }
    if (p.prefix == "analytics") {
        v.value = json::array();
        // Each entry becomes one line of JSON text, which lets `contains` search it as a text. The
        // replace handler keeps invalid UTF-8 from making dump throw.
        if (const services::AnalyticsLog* log = services::AnalyticsLog::TryGet())
            for (const json& line : log->Entries())
                v.value.push_back(line.dump(-1, ' ', false, json::error_handler_t::replace));
        return v;
    }
    if (p.prefix == "ads") {
        v.value = services::AdCallLog::Entries();
        return v;
    }
    if (p.prefix == "count") {
        v.value = CountObjects(p.rest);
        return v;
    }
    if (p.prefix == "distance") {
        v.ok = Distance(p.rest, v.value, v.error);
        return v;
    }
    // From here on a read counts as failed until a value is found, so the early returns need only
    // fill in the error.
    v.ok = false;
    if (p.prefix.empty() && p.type.empty()) {
        GameObject* go = FindObject(p.object);
        // A missing object is a valid answer, null and inactive, so a condition can wait for an
        // object to appear or to vanish.
        v.ok = true;
        v.active = go && go->IsActiveInHierarchy() && !go->IsDestroying();
        v.value = go ? json(go->GetPath()) : json();
        return v;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    if (!type) {
        v.error = fmt::format("unknown type \"{}\"", p.type);
        return v;
    }
    const ScenarioMember* member = ScenarioMember::Find(*type, p.member);
    const TypeInfo::FieldHit hit = member ? TypeInfo::FieldHit{} : type->FindField(p.member);
    if (!member && !hit.field) {
        v.error = fmt::format("{} has no field \"{}\"", p.type, p.member);
        return v;
    }
    // A static field needs no instance, so it can be read while no object of the type is loaded.
    if (hit.field && hit.field->isStatic && p.object.empty() && p.prefix.empty()) {
        v.value = hit.field->write(nullptr);
        v.ok = true;
        return v;
    }
    const bool fromAsset = p.prefix == "asset";
    Object* target = fromAsset ? AssetTarget(p, *type, v.error) : Target(p, *type, v.error);
    if (!target) {
        // An asset that cannot be loaded is the scenario's own mistake. A scene object that is not
        // there is not marked so, since the state of the scenes can change during play.
        v.scenarioError = fromAsset;
        return v;
    }
    if (member) {
        v.ok = member->Read(*target, p.member, v.value, v.error);
        v.scenarioError = !v.ok;
        return v;
    }
    // The field's `write` turns it into JSON, and `read` in Set does the reverse. The cast comes
    // first because the accessor works on the address of the type that owns the field, not on the
    // Object pointer.
    v.value = hit.field->write(hit.owner->cast(target));
    v.ok = true;
    return v;
}

bool ScenarioPath::Set(std::string_view path, const json& value, std::string& at, std::string& why) {
    const Parsed p = Parse(path);
    // `at` follows the progress of the call: "/set" while the address is being resolved, "/value"
    // once the fault can only lie in the value.
    at = "/set";
    if (p.prefix == "store") {
        at = "/value";
        if (!CheckStoreValue(value, why)) return false;
        Store& store = Runtime::Get().GetStore();
        if (value.is_string())
            store.SetString(p.rest, value.get<std::string>());
        else
            store.SetInt(p.rest, value.get<StoreInt>());
        return true;
    }
    // Beyond this point the type is registered, and either a table member or a reflected field
    // exists, so the lines below use them without null tests.
    if (!CheckPath(path, true, why)) return false;
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    const ScenarioMember* member = ScenarioMember::Find(*type, p.member);
    const TypeInfo::FieldHit hit = member ? TypeInfo::FieldHit{} : type->FindField(p.member);
    void* self = nullptr;
    Object* target = nullptr;
    // `member` is tested first because hit.field is null when a table member was found. A static
    // field addressed by its type alone needs no target and leaves `self` null; one addressed
    // through an object or asset still requires that to exist.
    if (member || !hit.field->isStatic || !p.object.empty() || !p.prefix.empty()) {
        target = p.prefix == "asset" ? AssetTarget(p, *type, why) : Target(p, *type, why);
        if (!target) return false;
        if (hit.field) self = hit.owner->cast(target);
    }
    at = "/value";
    if (member) return member->Write(*target, value, why);
    LoadContext ctx = ScenarioContext();
    if (hit.field->read(self, value, ctx)) return true;
    SplitLoadError(ctx, "/value", at, why);
    return false;
}

// Checks the argument before it looks for the target, so a wrong argument is reported even when
// the object is missing. An operation takes one argument or none, and `args` has to match that
// exactly.
bool ScenarioPath::Call(std::string_view call, const json& args, std::string& at, std::string& why) {
    const Parsed p = Parse(call, true);
    at = "/call";
    ArgKind kind = ArgKind::None;
    if (!CheckOperation(call, kind, why)) return false;
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    const TypeInfo::OperationHit op = type->FindOperation(p.member);
    Arg arg;
    if (kind != ArgKind::None) {
        at = "/args";
        if (args.size() != 1) return why = fmt::format("{} takes one argument", call), false;
        // The argument is converted to the kind the operation declares. An error inside it is
        // placed below "/args/0", the only index there can be.
        LoadContext ctx = ScenarioContext();
        if (!ArgFromJson(args[0], kind, ctx, arg)) {
            SplitLoadError(ctx, "/args/0", at, why);
            return false;
        }
    } else if (!args.empty()) {
        at = "/args";
        return why = fmt::format("{} takes no argument", call), false;
    }
    at = "/call";
    Object* target = Target(p, *type, why);
    if (!target) return false;
    op.Call(*target, arg);
    return true;
}

// Takes a plain object path and passes it straight to the lookup, so prefixes and "Type.field"
// forms have no meaning here. The Button type is found by name in the registry, and when it is not
// registered the object counts as having none.
bool ScenarioPath::Click(std::string_view path, std::string& why) {
    GameObject* go = FindObject(path);
    if (!go) return why = fmt::format("no object at path \"{}\"", path), false;
    const TypeInfo* button = TypeRegistry::Get().Find("Button");
    Component* c = button ? go->GetComponent(*button) : nullptr;
    if (!c) return why = fmt::format("object \"{}\" has no Button", path), false;
    // The button itself ignores clicks while inactive or not interactable, as for a player.
    button->FindOperation("Click").Call(*c, Arg{});
    return true;
}

// Injects a single change of state, `down` telling press from release, so a full key stroke takes
// two calls. An unknown name is refused before anything reaches the input.
bool ScenarioPath::PressKey(std::string_view key, bool down, std::string& why) {
    const KeyCode code = Input::KeyFromName(key);
    if (code == KeyCode::None) return why = fmt::format("unknown key \"{}\"", key), false;
    Input::InjectKey(code, down);
    return true;
}

}  // namespace sky
