/*
 * Finds components by a linear scan of components_ that matches with dynamic_cast, so asking for a
 * base type also finds derived ones, and that skips components marked destroying_. Child searches
 * recurse down the transform hierarchy and parent searches climb it. The searches by type over
 * loaded objects run the same scan on each object VisitLoaded hands them, and the Component
 * versions forward to the owning object.
 */
#pragma once
// Template members of GameObject and Component, included at the end of GameObject.h once
// GameObject, Component and Transform are all complete. Include GameObject.h, not this file.

namespace sky {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the pointer is moved into Attach, since component no longer holds the object
    // afterwards.
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// fn runs in the middle of the loop over components_. A caller that adds or removes components
// should walk the separate list from GetComponents instead.
template <class T, class Fn>
void GameObject::ForEachComponent(Fn&& fn) const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
}

template <class T, class Fn>
void GameObject::ForEachComponentInChildren(Fn&& fn, bool includeInactive) const {
    // An inactive object ends the search for its whole branch, children included.
    if (!includeInactive && !activeInHierarchy_) return;
    // fn is passed on as an lvalue, not forwarded, because it is used again for each child.
    ForEachComponent<T>(fn);
    for (int i = 0; i < transform_->GetChildCount(); ++i)
        transform_->GetChild(i).GetGameObject().ForEachComponentInChildren<T>(fn, includeInactive);
}

// Appends to out without clearing it, so results of several calls can be gathered in one vector.
template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    ForEachComponentInChildren<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    // Depth first: the object's own component wins, then child 0's whole branch is searched before
    // child 1.
    for (int i = 0; i < transform_->GetChildCount(); ++i)
        if (T* t = transform_->GetChild(i).GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object's own transform, so its own component wins over a parent's; active
    // state is not checked.
    for (const Transform* t = transform_; t; t = t->GetParent())
        if (T* c = t->GetGameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    VisitLoaded(includeInactive, [&](GameObject& go) {
        // found is overwritten at each visit, so the visit must end at the first hit: the callback
        // returns false then, and true to go on.
        found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    VisitLoaded(includeInactive, [&](GameObject& go) {
        for (T* c : go.GetComponents<T>()) out.push_back(c);
        return true;
    });
    return out;
}

template <class T>
T* Component::GetComponent() const {
    // gameObject_ is dereferenced unchecked, so it must be set before any of these three lookups
    // is called.
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace sky
