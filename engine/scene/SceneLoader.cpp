/*
 * Builds game objects from JSON in two passes. Builder first creates the whole tree and queues
 * each component's fields, then ReadPendingFields fills them in, so a field may refer to an object
 * described later in the document. Everything stays inactive meanwhile; Stage leaves waking to a
 * later ActivateStaged, while BuildTemplate activates its root itself. Any error stops the work,
 * is returned as text, and makes Discard remove what was built.
 */
#include "engine/scene/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Scene.h"
#include "engine/core/Codec.h"

namespace sky {
namespace {

using nlohmann::json;

/// The "name" of a description when it is a text, else `fallback`; a name of another type is
/// reported where the object's properties are read.
std::string NameOf(const json& desc, std::string fallback) {
    const auto it = desc.is_object() ? desc.find("name") : desc.end();
    return it != desc.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

/// A component waiting for its fields, with where its description came from.
struct PendingFields {
    Ref<Component> component;
    // Points into the parsed document or a template's description, which must outlive
    // ReadPendingFields.
    const json* desc;
    std::string file;
    std::string path;
    // Held by value: the resolver made for a nested template is a local of Build and is gone by
    // the time fields are read.
    std::function<GameObject*(std::string_view)> resolve;
};

/// Builds one description tree; all objects start inactive in the hierarchy.
class Builder {
public:
    Builder(Scene& scene, std::string file) : scene_(scene), file_(std::move(file)) {}

    LoadContext& Ctx() { return *ctx_; }
    std::vector<PendingFields>& Pending() { return pending_; }
    std::vector<Ref<GameObject>>& Created() { return created_; }

    /// Builds `desc` under `parent`; `resolve` answers paths for this document.
    GameObject* Build(const json& desc, Transform* parent, const std::function<GameObject*(std::string_view)>& resolve,
                      int depth = 0) {
        LoadContext& ctx = Ctx();
        if (!desc.is_object()) return Fail("an object description must be a JSON object");
        // Children and template inclusions each add one level. Depth 64 still builds and 65 fails,
        // so a template that includes itself ends in an error instead of using up the stack.
        if (depth > 64) return Fail("objects nested too deeply (templates including themselves?)");

        GameObject* go = nullptr;
        if (auto t = desc.find("template"); t != desc.end()) {
            LoadScope scope(ctx, "template");
            if (!t->is_string()) return Fail("expected a template name");
            std::string error;
            auto* tpl = dynamic_cast<Template*>(Assets::Get().TryLoad(
                t->get<std::string>(), TypeRegistry::Get().Of<Template>(), error));
            if (!tpl) return Fail(error);
            // The template's own references resolve inside the template's tree.
            LoadContext inner(tpl->File());
            LoadContext* outer = ctx_;
            // Nested calls report through ctx_, so it points at the template's context during the
            // inner build. It must be set back before anything else runs, because inner dies with
            // this block; the local ctx stays bound to the outer one.
            ctx_ = &inner;
            const std::string rootName = NameOf(tpl->Description(), {});
            // Fields are read after the whole document is built, so the root lives on the heap.
            auto built = std::make_shared<Ref<GameObject>>();
            // Finds nothing until the root is stored in built, after the inner build returns. That
            // is early enough, because the resolver is first needed when fields are read.
            auto innerResolve = [rootName, built](std::string_view path) -> GameObject* {
                return ResolveIn(built->Get(), rootName, path);
            };
            go = Build(tpl->Description(), parent, innerResolve, depth + 1);
            ctx_ = outer;
            // The template's own error becomes the reason in the including document's context, so
            // the report covers both places.
            if (!go) return Fail(inner.Error());
            *built = go;
        } else {
            go = Create(NameOf(desc, "GameObject"), parent);
        }

        // For a template instance this runs after the template is complete, so a name or position
        // given here overwrites the template's, while components and children are added to what it
        // brought.
        if (!ApplyProperties(*go, desc)) return nullptr;
        // Values in "set" use this document's resolver, not the template's, so their paths name
        // objects around the instance.
        if (auto set = desc.find("set"); set != desc.end() && !ApplySet(*go, *set, resolve)) return nullptr;
        if (auto comps = desc.find("components"); comps != desc.end()) {
            LoadScope scope(ctx, "components");
            if (!comps->is_array()) return Fail("expected an array of components");
            for (size_t i = 0; i < comps->size(); ++i) {
                LoadScope item(ctx, i);
                if (!AddComponent(*go, (*comps)[i], resolve)) return nullptr;
            }
        }
        if (auto children = desc.find("children"); children != desc.end()) {
            LoadScope scope(ctx, "children");
            if (!children->is_array()) return Fail("expected an array of objects");
            for (size_t i = 0; i < children->size(); ++i) {
                LoadScope item(ctx, i);
                if (!Build((*children)[i], &go->GetTransform(), resolve, depth + 1)) return nullptr;
            }
        }
        return go;
    }

    /// Reads every pending component's fields; false on the first error.
    bool ReadPendingFields() {
        // Runs in queue order. A template's own fields are queued before the "set" of the object
        // that includes it, so the instance's values are read last and win.
        for (PendingFields& p : pending_) {
            Component* c = p.component.Get();
            if (!c) continue;
            LoadContext ctx(p.file);
            // The stored path loses its first character before it is pushed. An empty path is
            // handled apart, since substr(1) on an empty view throws.
            ctx.Push(p.path.empty() ? std::string_view("") : std::string_view(p.path).substr(1));
            ctx.resolveObject = p.resolve;
            const TypeInfo* type = TypeRegistry::Get().TypeOf(*c);
            // AddComponent has already dealt with these two keys.
            if (!ReadObjectFields(*type, *c, *p.desc, ctx, {"type", "enabled"})) {
                error_ = ctx.Error();
                return false;
            }
        }
        return true;
    }

    /// Removes everything built so far (nothing has woken up yet).
    void Discard() {
        // Goes through the tops alone, newest first, and relies on each taking its descendants
        // along. A top that no longer exists is skipped.
        for (auto it = tops_.rbegin(); it != tops_.rend(); ++it)
            if (GameObject* go = it->Get()) World::Get().DestroyImmediate(*go);
    }

    // Field errors arise in short-lived contexts and are copied to error_; build errors stay in
    // the root context.
    const std::string& Error() const { return error_.empty() ? ctx_->Error() : error_; }
    // Must be called before Build, since ctx_ starts null and Ctx() dereferences it.
    void SetRootContext(LoadContext& ctx) { ctx_ = &ctx; }

    // Takes the first path segment as the root and looks up the rest below it. The root answers to
    // its described name and its present one: for a template named "Crate" placed as "Box", both
    // "Crate/Lid" and "Box/Lid" find the child Lid, and "Box" alone gives the root.
    static GameObject* ResolveIn(GameObject* root, std::string_view rootName, std::string_view path) {
        if (!root) return nullptr;
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        if (first != rootName && first != root->GetName()) return nullptr;
        if (slash == std::string_view::npos) return root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetGameObject() : nullptr;
    }

private:
    GameObject* Fail(std::string_view reason) {
        Ctx().Fail(reason);
        return nullptr;
    }

    GameObject* Create(std::string name, Transform* parent);

    bool ApplyProperties(GameObject& go, const json& desc) {
        LoadContext& ctx = Ctx();
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            LoadScope scope(ctx, key);
            if (key == "name") {
                std::string s;
                if (!Codec<std::string>::Read(v, s, ctx)) return false;
                go.SetName(std::move(s));
            } else if (key == "tag") {
                std::string s;
                if (!Codec<std::string>::Read(v, s, ctx)) return false;
                go.SetTag(std::move(s));
            } else if (key == "layer") {
                int layer = 0;
                if (!Codec<int>::Read(v, layer, ctx)) return false;
                if (layer < 0 || layer > 31) return ctx.Fail("layers are 0 to 31");
                go.SetLayer(layer);
            } else if (key == "active") {
                bool active = true;
                if (!Codec<bool>::Read(v, active, ctx)) return false;
                // Sets the flag without updating the hierarchy, so nothing wakes before its fields
                // are read.
                SetActiveSilently(go, active);
            } else if (key == "position") {
                glm::vec3 p;
                if (!Codec<glm::vec3>::Read(v, p, ctx)) return false;
                go.GetTransform().SetLocalPosition(p);
            } else if (key == "rotation") {
                glm::quat q;
                if (!Codec<glm::quat>::Read(v, q, ctx)) return false;
                go.GetTransform().SetLocalRotation(q);
            } else if (key == "scale") {
                glm::vec3 s;
                if (!Codec<glm::vec3>::Read(v, s, ctx)) return false;
                // The four keys below are read by Build itself; any other key is an error, which
                // catches misspelt properties.
                go.GetTransform().SetLocalScale(s);
            } else if (key != "template" && key != "set" && key != "components" && key != "children") {
                return ctx.Fail(fmt::format("unknown object property \"{}\"", key));
            }
        }
        return true;
    }

    bool ApplySet(GameObject& go, const json& set, const std::function<GameObject*(std::string_view)>& resolve) {
        LoadContext& ctx = Ctx();
        LoadScope scope(ctx, "set");
        if (!set.is_object()) return ctx.Fail("expected { \"Type\": { field: value } }");
        for (auto it = set.begin(); it != set.end(); ++it) {
            LoadScope typeScope(ctx, it.key());
            const TypeInfo* type = TypeRegistry::Get().Find(it.key());
            if (!type) return ctx.Fail(fmt::format("unknown component type \"{}\"", it.key()));
            // Build calls this before it adds the listed components, so "set" reaches those the
            // template brought and not ones from the same description.
            Component* c = go.GetComponent(*type);
            if (!c) return ctx.Fail(fmt::format("the template has no {} on its root", it.key()));
            if (!it.value().is_object()) return ctx.Fail("expected an object of fields");
            pending_.push_back({c, &it.value(), ctx.File(), ctx.Path(), resolve});
        }
        return true;
    }

    bool AddComponent(GameObject& go, const json& desc, const std::function<GameObject*(std::string_view)>& resolve) {
        LoadContext& ctx = Ctx();
        if (!desc.is_object()) return ctx.Fail("a component is an object with a \"type\"");
        auto t = desc.find("type");
        if (t == desc.end() || !t->is_string()) return ctx.Fail("a component is an object with a \"type\"");
        const std::string typeName = t->get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        // A type that is registered but has no addTo cannot be attached, and gets the same error
        // as an unknown name.
        if (!type || !type->addTo) return ctx.FailAt("type", fmt::format("unknown component type \"{}\"", typeName));
        Component* c = go.AddComponent(*type);
        if (auto e = desc.find("enabled"); e != desc.end()) {
            bool enabled = true;
            LoadScope scope(ctx, "enabled");
            if (!Codec<bool>::Read(*e, enabled, ctx)) return false;
            c->SetEnabled(enabled);
        }
        // The fields wait here because they may name objects that are not built yet. File and path
        // are stored so that a later error still points at this spot.
        pending_.push_back({c, &desc, ctx.File(), ctx.Path(), resolve});
        return true;
    }

public:
    static void SetActiveSilently(GameObject& go, bool active);

private:
    Scene& scene_;
    std::string file_;
    LoadContext* ctx_ = nullptr;
    std::vector<PendingFields> pending_;
    // Create searches this list to tell whether a parent was built here.
    std::vector<Ref<GameObject>> created_;
    std::vector<Ref<GameObject>> tops_;  // built objects whose parent was not built here
    std::string error_;
};

}  // namespace

/// Private access for the loader: objects are built inactive and activated once complete.
struct SceneLoaderAccess {
    // The scene owns the new object. The parent link and the child list are written directly, and
    // both must be set together; an object without a parent is listed as a scene root instead.
    static GameObject* Create(Scene& scene, std::string name, Transform* parent) {
        GameObject& go = scene.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
        if (parent) {
            go.transform_->parent_ = parent;
            parent->children_.push_back(go.transform_);
        } else {
            scene.AddRoot(go);
        }
        return &go;
    }
    static void SetActiveSilently(GameObject& go, bool active) { go.activeSelf_ = active; }
    static void Activate(GameObject& go, bool parentActive) { go.UpdateActiveInHierarchy(parentActive); }
};

GameObject* Builder::Create(std::string name, Transform* parent) {
    // A child joins its parent's scene, which takes precedence over the builder's own.
    GameObject* go = SceneLoaderAccess::Create(parent ? *parent->GetGameObject().GetScene() : scene_, std::move(name), parent);
    // Under a parent that existed before, a template's root counts as a top, but its children do
    // not, as their parent is in created_.
    const bool top = !parent || std::none_of(created_.begin(), created_.end(), [&](const Ref<GameObject>& r) {
        return r.Get() == &parent->GetGameObject();
    });
    created_.push_back(go);
    if (top) tops_.push_back(go);
    return go;
}

void Builder::SetActiveSilently(GameObject& go, bool active) { SceneLoaderAccess::SetActiveSilently(go, active); }

// On success the objects are in the scene but still inactive, and the caller must follow with
// ActivateStaged. On failure error is set and the objects built so far are discarded.
bool SceneLoader::Stage(const json& doc, const std::string& file, Scene& scene, std::string& error) {
    LoadContext ctx(file);
    // The order matters: indexing a const JSON object by a missing key is undefined, so contains
    // comes first.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Fail("a scene is an object with an \"objects\" array");
        error = ctx.Error();
        return false;
    }
    // Unknown properties are refused before anything is built, so there is nothing to discard
    // here.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects") {
            ctx.FailAt(it.key(), fmt::format("unknown scene property \"{}\"", it.key()));
            error = ctx.Error();
            return false;
        }
    }
    Builder builder(scene, file);
    builder.SetRootContext(ctx);
    // Scene paths are looked up in the whole scene, unlike a template's, which stay inside its
    // tree.
    auto resolve = [&scene](std::string_view path) { return scene.FindByPath(path); };
    const json& objects = doc["objects"];
    LoadScope scope(ctx, "objects");
    for (size_t i = 0; i < objects.size(); ++i) {
        LoadScope item(ctx, i);
        if (!builder.Build(objects[i], nullptr, resolve)) {
            error = builder.Error();
            builder.Discard();
            return false;
        }
    }
    if (!builder.ReadPendingFields()) {
        error = builder.Error();
        builder.Discard();
        return false;
    }
    return true;
}

void SceneLoader::ActivateStaged(Scene& scene) {
    // Copy: Awake may create or destroy roots.
    const std::vector<GameObject*> roots = scene.GetRootObjects();
    // A root destroyed by an earlier Awake reads as null and is skipped. Roots created during the
    // loop are not in this list, so they are not activated here.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* go = r.Get()) SceneLoaderAccess::Activate(*go, true);
}

GameObject* SceneLoader::BuildTemplate(const json& desc, const std::string& file, Transform* parent,
                                       const std::optional<Pose>& pose, std::string& error) {
    LoadContext ctx(file);
    // Without a parent the template goes into the active scene.
    Scene& scene = parent ? *parent->GetGameObject().GetScene() : World::Get().GetActiveScene();
    Builder builder(scene, file);
    builder.SetRootContext(ctx);
    const std::string rootName = NameOf(desc, {});
    GameObject* root = nullptr;
    // Captures root by reference because it is assigned after Build returns. The queued copies
    // share that local, so the fields must be read before this function ends.
    auto resolve = [&root, rootName](std::string_view path) { return Builder::ResolveIn(root, rootName, path); };
    root = builder.Build(desc, parent, resolve);
    if (!root || !builder.ReadPendingFields()) {
        error = builder.Error();
        builder.Discard();
        return nullptr;
    }
    // Replaces the described position and rotation but keeps the scale. It comes before
    // activation, so code that wakes up sees the final place.
    if (pose) root->GetTransform().SetPositionAndRotation(pose->position, pose->rotation);
    // Under an inactive parent the new object stays inactive in the hierarchy, whatever its own
    // flag says.
    SceneLoaderAccess::Activate(*root, parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
    return root;
}

}  // namespace sky
