/*
 * Builds scene objects, owns their components and carries both through waking, enabling and
 * disabling. A change of activity starts in SetActive, which works out the effective state from
 * the parent, and runs down the tree through UpdateActiveInHierarchy; Attach does the same waking
 * for a component added to an active object. User callbacks can re-enter any of this, so flags are
 * set before a callback and read again after it. Searches share one depth-first walk, and Destroy
 * only queues or schedules the removal.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"

namespace sky {

// The transform goes in directly, not through Attach, so it is the first component and gets no
// Awake; awoken_ is preset to keep a later activation from calling it. Setting all three skip bits
// (1 | 2 | 4 = 7) marks it as having no per-frame work.
GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform->transform_ = transform.get();
    transform->awoken_ = true;
    transform->skipPhases_ = Component::kUpdate | Component::kLate | Component::kFixed;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    Scene& scene = parent ? *parent->GetGameObject().scene_ : World::Get().GetActiveScene();
    // The constructor is private, which std::make_unique cannot reach. The scene takes ownership,
    // so the reference outlives this call.
    GameObject& go = scene.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
    scene.AddRoot(go);
    // Set directly because there is nothing to wake yet: the object holds only its transform.
    go.activeInHierarchy_ = true;
    if (parent) go.transform_->SetParent(parent, false);
    return go;
}

// The back pointers are filled in before Awake, so callbacks can use them but a component's
// constructor cannot. On an inactive object Awake waits for the first activation.
Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    c.transform_ = transform_;
    components_.push_back(std::move(component));
    if (activeInHierarchy_ && !destroying_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have changed any of these. If it disabled and re-enabled the component,
        // SetEnabled has already called OnEnable, and the live_ test prevents a second call.
        if (c.enabled_ && !c.live_ && !c.destroying_ && activeInHierarchy_) {
            c.live_ = true;
            c.OnEnable();
            if (c.live_) World::Get().Enlist(c);
        }
    }
    return c;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    return type.addTo ? type.addTo(*this) : nullptr;
}

// Matches derived types as well, in the order of attachment, and passes over components without a
// registered type.
Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        const TypeInfo* t = TypeRegistry::Get().TypeOf(*c);
        if (t && t->IsA(type)) return c.get();
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_->GetParent();
    // A root counts as having an active parent. Under an inactive parent the new flag is only
    // remembered, as the effective state stays false.
    UpdateActiveInHierarchy(parent ? parent->GetGameObject().activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Ends the descent where nothing changes. If A is activated and its child B has activeSelf_
    // false, B gets true && false = false, equal to its old state, so B's subtree is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    World& rt = World::Get();
    // Callbacks may add components or flip activity again: walk by index and re-check.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroying_) continue;
        if (now) {
            // A callback turned the object off again, and that nested call has already dealt with
            // the components.
            if (!activeInHierarchy_) break;
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_ && !c.live_ && activeInHierarchy_) {
                c.live_ = true;
                c.OnEnable();
                if (c.live_) rt.Enlist(c);
            }
        } else {
            if (activeInHierarchy_) break;
            // Done outside the live_ test, so disabled components lose their routines and delayed
            // calls too. activeInHierarchy_ is already false here, so OnDisable cannot start new
            // ones.
            rt.GetScheduler().StopAll(c);
            rt.GetScheduler().CancelAllInvokes(c);
            if (c.live_) {
                c.live_ = false;
                rt.Delist(c);
                c.OnDisable();
            }
        }
    }
    // Passes the current flag rather than `now`, which is stale if a callback flipped the
    // activity.
    for (int i = 0; i < transform_->GetChildCount(); ++i)
        transform_->GetChild(i).GetGameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

std::string GameObject::GetPath() const {
    std::string path = name_;
    // Grows from the leaf upwards: "C", then "B/C", then "A/B/C".
    for (const Transform* t = transform_->GetParent(); t; t = t->GetParent()) path = t->GetName() + "/" + path;
    return path;
}

void GameObject::VisitLoaded(bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    World& rt = World::Get();
    // Depth first, in hierarchy order; returns false to stop.
    std::function<bool(GameObject&)> visit = [&](GameObject& go) {
        // True means carry on with the siblings; the skipped object's children are not visited.
        if (go.destroying_ || (!includeInactive && !go.activeInHierarchy_)) return true;
        if (!fn(go)) return false;
        for (int i = 0; i < go.transform_->GetChildCount(); ++i)
            if (!visit(go.transform_->GetChild(i).GetGameObject())) return false;
        return true;
    };
    for (Scene* scene : {&rt.GetActiveScene(), &rt.GetPersistentScene()})
        for (GameObject* root : scene->GetRootObjects())
            if (!visit(*root)) return;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        World& rt = World::Get();
        for (Scene* scene : {&rt.GetActiveScene(), &rt.GetPersistentScene()}) {
            found = scene->FindByPath(nameOrPath);
            // An inactive or dying match does not end the search, so the persistent scene still
            // gets its turn.
            if (found && found->activeInHierarchy_ && !found->destroying_) return found;
        }
        return nullptr;
    }
    VisitLoaded(false, [&](GameObject& go) {
        if (go.name_ == nameOrPath) found = &go;
        return found == nullptr;
    });
    return found;
}

Component* GameObject::FindObjectOfType(const TypeInfo& type) {
    Component* found = nullptr;
    VisitLoaded(false, [&](GameObject& go) {
        Component* c = go.GetComponent(type);
        // live_ is still false during Awake, so a component being woken is not found before its
        // OnEnable is due.
        if (c && c->IsActiveAndEnabled()) found = c;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitLoaded(false, [&](GameObject& go) {
        if (go.tag_ == tag) found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    VisitLoaded(false, [&](GameObject& go) {
        if (go.tag_ == tag) out.push_back(&go);
        // Never stops the walk, so every match is gathered.
        return true;
    });
    return out;
}

void GameObject::DontDestroyOnLoad() {
    World& rt = World::Get();
    GameObject& root = transform_->GetRoot().GetGameObject();
    if (&root != this) Log::Warning("{}: only root objects survive scene loads; keeping its root {}", name_, root.name_);
    // The whole tree moves with its root; a root already in the persistent scene stays put.
    if (root.scene_ != &rt.GetPersistentScene()) root.transform_->MoveToScene(rt.GetPersistentScene());
}

namespace {
template <class Fn>
void SendToEnabled(const std::vector<std::unique_ptr<Component>>& components, Fn&& fn) {
    // Index walk: a callback may add components.
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        // Tested just before each call, so a component disabled by an earlier callback in the same
        // round is skipped, while one added and enabled during it is still reached.
        if (c.IsActiveAndEnabled()) fn(c);
    }
}
}  // namespace

void GameObject::SendTriggerEnter(Collider& o) { SendToEnabled(components_, [&](Component& c) { c.OnTriggerEnter(o); }); }
void GameObject::SendTriggerStay(Collider& o) { SendToEnabled(components_, [&](Component& c) { c.OnTriggerStay(o); }); }
void GameObject::SendTriggerExit(Collider& o) { SendToEnabled(components_, [&](Component& c) { c.OnTriggerExit(o); }); }
void GameObject::SendCollisionEnter(const Collision& o) {
    SendToEnabled(components_, [&](Component& c) { c.OnCollisionEnter(o); });
}
void GameObject::SendCollisionStay(const Collision& o) {
    SendToEnabled(components_, [&](Component& c) { c.OnCollisionStay(o); });
}
void GameObject::SendCollisionExit(const Collision& o) {
    SendToEnabled(components_, [&](Component& c) { c.OnCollisionExit(o); });
}
void GameObject::SendAnimatorIK(int layer) { SendToEnabled(components_, [&](Component& c) { c.OnAnimatorIK(layer); }); }

// Stops at the first component whose type has the operation, calling it with an empty argument.
// Enabled state and activity are not consulted, unlike in the Send methods above.
bool GameObject::SendMessage(std::string_view operation) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        const TypeInfo* t = TypeRegistry::Get().TypeOf(c);
        if (!t) continue;
        if (auto hit = t->FindOperation(operation)) {
            hit.Call(c, Arg{});
            return true;
        }
    }
    return false;
}

void Destroy(Object* object, float delay) {
    if (!object) return;
    World& rt = World::Get();
    // A zero or negative delay goes straight to the destroy queue.
    if (delay > 0) {
        rt.GetScheduler().DestroyLater(*object, delay);
        return;
    }
    rt.QueueDestroy(*object);
}

}  // namespace sky
