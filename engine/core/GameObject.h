#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace sky {

class Component;
class Transform;
class Scene;
class Collider;
struct Collision;
struct TypeInfo;

/// A scene object: name, tag, layer, active flag, a transform and components.
/// Create objects with GameObject::Create (or from templates); destroy them with sky::Destroy.
class GameObject final : public Object {
public:
    /// A new, active object at the world origin in the active scene (or under `parent`).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    [[nodiscard]] const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    [[nodiscard]] int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    [[nodiscard]] bool IsActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activation wakes, enables and later starts components; deactivation disables them and
    /// stops their routines and delayed calls.
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() const { return *transform_; }
    [[nodiscard]] Scene* GetScene() const { return scene_; }
    /// True once destruction has been asked for (the object still lives until frame end).
    [[nodiscard]] bool IsDestroying() const { return destroying_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// Adds a component of a reflected type; nullptr when the type cannot be added.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    /// Searches this object, then its children depth first.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Calls `fn(T&)` for each component of type T on this object, in order, without collecting
    /// them (for per-frame queries); `fn` must not add or remove components.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const;
    /// Like ForEachComponent over this object and its children depth first, as GetComponentsInChildren orders them.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const;
    /// Searches this object, then its parents.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;
    [[nodiscard]] Component* GetComponent(const TypeInfo& type) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components_; }

    /// Path from the root object, "A/B/C".
    [[nodiscard]] std::string GetPath() const;

    // Finding objects in the loaded scenes (the active scene first, then the survivors).
    /// Active object by name, or by path "A/B/C".
    [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);
    [[nodiscard]] static GameObject* FindWithTag(std::string_view tag);
    [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    [[nodiscard]] static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    [[nodiscard]] static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    /// First enabled component of a reflected type on an active object, in hierarchy order.
    [[nodiscard]] static Component* FindObjectOfType(const TypeInfo& type);

    /// Moves this root object to the scene that survives scene loads.
    void DontDestroyOnLoad();

    // Delivery of contacts and animation callbacks to every enabled component.
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(const Collision& c);
    void SendCollisionStay(const Collision& c);
    void SendCollisionExit(const Collision& c);
    void SendAnimatorIK(int layer);

    /// Calls a reflected operation by name on the first component that has it.
    bool SendMessage(std::string_view operation);

private:
    friend class Scene;
    friend class Transform;
    friend class World;
    friend class Component;
    friend struct SceneLoaderAccess;

    GameObject(std::string name, Scene& scene);
    Component& Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    /// Visits every object of the loaded scenes in order until `fn` returns false.
    static void VisitLoaded(bool includeInactive, const std::function<bool(GameObject&)>& fn);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Scene* scene_;
    size_t sceneSlot_ = 0;  // place in the scene's list of objects
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Destroys a scene object (with its children) or a component at the end of the frame, or after
/// `delay` scaled seconds. Handles to it read empty from then on.
void Destroy(Object* object, float delay = 0);

}  // namespace sky

// Template members of GameObject and Component need all three classes complete.
#include "engine/core/ObjectTemplates.h"
