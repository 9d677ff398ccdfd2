#include "app/ScenarioPath.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/input/Input.h"
#include "engine/core/Codec.h"
#include "engine/store/Store.h"

namespace sky {
namespace {

using nlohmann::json;

struct Parsed {
    std::string prefix;   // "store", "log", "analytics", "ads" or empty
    std::string rest;     // key after a prefix
    std::string object;   // object path, may be empty
    std::string type;     // type name, may be empty
    std::string member;   // field or operation name
};

constexpr std::string_view kPrefixes[] = {"store", "log", "analytics", "ads"};

Parsed Parse(std::string_view text) {
    Parsed p;
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view head = text.substr(0, colon);
        for (std::string_view prefix : kPrefixes) {
            if (head == prefix) {
                p.prefix = prefix;
                p.rest = text.substr(colon + 1);
                return p;
            }
        }
        p.object = head;
        text = text.substr(colon + 1);
    } else if (const size_t dot = text.find('.');
               dot == std::string_view::npos || !TypeRegistry::Get().Find(text.substr(0, dot))) {
        p.object = text;  // a plain object path
        return p;
    }
    const size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        p.type = text.substr(0, dot);
        p.member = text.substr(dot + 1);
    }
    return p;
}

GameObject* FindObject(std::string_view path) {
    Runtime& rt = Runtime::Get();
    for (Scene* scene : {&rt.GetActiveScene(), &rt.GetPersistentScene()})
        if (GameObject* go = scene->FindByPath(path)) return go;
    return nullptr;
}

/// First component of the type: active and enabled ones first, in hierarchy order.
Component* FindComponent(const TypeInfo& type) {
    Component* fallback = nullptr;
    Runtime& rt = Runtime::Get();
    std::function<Component*(GameObject&)> visit = [&](GameObject& go) -> Component* {
        if (go.IsDestroying()) return nullptr;
        if (Component* c = go.GetComponent(type)) {
            if (c->IsActiveAndEnabled()) return c;
            if (!fallback) fallback = c;
        }
        for (int i = 0; i < go.GetTransform().GetChildCount(); ++i)
            if (Component* c = visit(go.GetTransform().GetChild(i).GetGameObject())) return c;
        return nullptr;
    };
    for (Scene* scene : {&rt.GetActiveScene(), &rt.GetPersistentScene()})
        for (GameObject* root : scene->GetRootObjects())
            if (Component* c = visit(*root)) return c;
    return fallback;
}

/// The object a `Type.member` or `path:Type.member` address points at, as the type's `self`.
Object* Target(const Parsed& p, const TypeInfo& type, std::string& why) {
    if (p.object.empty()) {
        if (&type == TypeRegistry::Get().Of<GameObject>()) {
            why = "GameObject members need an object path (path:GameObject.member)";
            return nullptr;
        }
        Component* c = FindComponent(type);
        if (!c) why = fmt::format("no {} in the loaded scenes", type.name);
        return c;
    }
    GameObject* go = FindObject(p.object);
    if (!go) {
        why = fmt::format("no object at path \"{}\"", p.object);
        return nullptr;
    }
    if (&type == TypeRegistry::Get().Of<GameObject>()) return go;
    Component* c = go->GetComponent(type);
    if (!c) why = fmt::format("object \"{}\" has no {}", p.object, type.name);
    return c;
}

bool CheckMember(const Parsed& p, bool operation, std::string& why) {
    if (p.type.empty() || p.member.empty()) {
        why = operation ? "expected \"Type.Operation\" or \"path:Type.Operation\"" : "expected Type.field";
        return false;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    if (!type) {
        why = fmt::format("unknown type \"{}\"", p.type);
        return false;
    }
    const bool found = operation ? static_cast<bool>(type->FindOperation(p.member)) : type->FindField(p.member).field != nullptr;
    if (!found) why = fmt::format("{} has no {} \"{}\"", p.type, operation ? "operation" : "field", p.member);
    return found;
}

LoadContext ScenarioContext() {
    LoadContext ctx("scenario");
    ctx.resolveObject = [](std::string_view path) { return FindObject(path); };
    return ctx;
}

}  // namespace

bool ScenarioPath::CheckPath(std::string_view path, std::string& why) {
    const Parsed p = Parse(path);
    if (!p.prefix.empty()) {
        if (p.prefix == "store" && p.rest.empty()) return why = "store: needs a key", false;
        if (p.prefix == "analytics" || p.prefix == "ads") return why = p.prefix + ": is not available in this build", false;
        return true;
    }
    if (p.type.empty()) {
        if (p.object.empty()) return why = "empty path", false;
        return true;
    }
    return CheckMember(p, false, why);
}

bool ScenarioPath::CheckOperation(std::string_view call, std::string& why) { return CheckMember(Parse(call), true, why); }

bool ScenarioPath::CheckKey(std::string_view key, std::string& why) {
    if (Input::KeyFromName(key) != KeyCode::None) return true;
    why = fmt::format("unknown key \"{}\"", key);
    return false;
}

ScenarioPath::Value ScenarioPath::Read(std::string_view path) {
    Value v;
    const Parsed p = Parse(path);
    if (p.prefix == "store") {
        Store& store = Runtime::Get().GetStore();
        if (!store.HasKey(p.rest)) {
            v.value = nullptr;
        } else {
            static constexpr std::string_view kNotText = "\x01not-a-text";
            const std::string s = store.GetString(p.rest, kNotText);
            v.value = s == kNotText ? json(store.GetInt(p.rest)) : json(s);
        }
        v.ok = true;
        return v;
    }
    if (p.prefix == "log") {
        v.value = json::array();
        for (const Log::Entry& e : Log::Captured()) v.value.push_back(e.text);
        v.ok = true;
        return v;
    }
    if (p.type.empty()) {
        GameObject* go = FindObject(p.object);
        v.ok = true;
        v.active = go && go->IsActiveInHierarchy() && !go->IsDestroying();
        v.value = go ? json(go->GetPath()) : json();
        return v;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    const TypeInfo::FieldHit hit = type ? type->FindField(p.member) : TypeInfo::FieldHit{};
    if (!hit.field) {
        v.error = fmt::format("{} has no field \"{}\"", p.type, p.member);
        return v;
    }
    if (hit.field->isStatic && p.object.empty()) {
        v.value = hit.field->write(nullptr);
        v.ok = true;
        return v;
    }
    Object* target = Target(p, *type, v.error);
    if (!target) return v;
    v.value = hit.field->write(hit.owner->cast(target));
    v.ok = true;
    return v;
}

bool ScenarioPath::Set(std::string_view path, const json& value, std::string& why) {
    const Parsed p = Parse(path);
    if (p.prefix == "store") {
        Store& store = Runtime::Get().GetStore();
        if (value.is_string())
            store.SetString(p.rest, value.get<std::string>());
        else if (value.is_number_integer())
            store.SetInt(p.rest, value.get<int>());
        else
            return why = "store values are integers or texts", false;
        return true;
    }
    if (p.type.empty()) return why = "set needs Type.field or path:Type.field", false;
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    const TypeInfo::FieldHit hit = type ? type->FindField(p.member) : TypeInfo::FieldHit{};
    if (!hit.field) return why = fmt::format("{} has no field \"{}\"", p.type, p.member), false;
    LoadContext ctx = ScenarioContext();
    void* self = nullptr;
    if (!hit.field->isStatic || !p.object.empty()) {
        Object* target = Target(p, *type, why);
        if (!target) return false;
        self = hit.owner->cast(target);
    }
    if (!hit.field->read(self, value, ctx)) return why = ctx.Error(), false;
    return true;
}

bool ScenarioPath::Call(std::string_view call, const json& args, std::string& why) {
    const Parsed p = Parse(call);
    const TypeInfo* type = TypeRegistry::Get().Find(p.type);
    const TypeInfo::OperationHit op = type ? type->FindOperation(p.member) : TypeInfo::OperationHit{};
    if (!op) return why = fmt::format("{} has no operation \"{}\"", p.type, p.member), false;
    Arg arg;
    if (op.operation->arg != ArgKind::None) {
        if (args.size() != 1) return why = fmt::format("{} takes one argument", call), false;
        LoadContext ctx = ScenarioContext();
        if (!ArgFromJson(args[0], op.operation->arg, ctx, arg)) return why = ctx.Error(), false;
    } else if (!args.empty()) {
        return why = fmt::format("{} takes no argument", call), false;
    }
    Object* target = Target(p, *type, why);
    if (!target) return false;
    op.Call(*target, arg);
    return true;
}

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

bool ScenarioPath::PressKey(std::string_view key, bool down, std::string& why) {
    const KeyCode code = Input::KeyFromName(key);
    if (code == KeyCode::None) return why = fmt::format("unknown key \"{}\"", key), false;
    Input::InjectKey(code, down);
    return true;
}

}  // namespace sky
