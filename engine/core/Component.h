#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace sky {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

/// A unit of behaviour attached to a scene object. Override only the callbacks you need; the
/// runtime calls them in the frame order of the runtime (see World.h).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject& GetGameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& GetTransform() const { return *transform_; }
    [[nodiscard]] const std::string& GetName() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    [[nodiscard]] bool IsEnabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable / OnDisable when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    [[nodiscard]] bool IsActiveAndEnabled() const;

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    /// Starts a timed routine that lives as long as this component and its object's activity.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Calls this component's operation `opName` after `delay` scaled seconds (logs an error for
    /// an unknown name).
    void Invoke(std::string_view opName, float delay);
    void InvokeRepeating(std::string_view opName, float delay, float repeatRate);
    void CancelInvoke(std::string_view opName);
    void CancelInvoke();
    [[nodiscard]] bool IsInvoking(std::string_view opName) const;

protected:
    friend class GameObject;
    friend class World;
    friend class Scheduler;

    /// At creation, when the object first becomes active.
    virtual void Awake() {}
    virtual void OnEnable() {}
    /// Once, before the first Update.
    virtual void Start() {}
    // The default Update, LateUpdate and FixedUpdate take the component off that phase's list, so
    // only overriding components cost anything per frame. Overrides must not call them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

public:
    // Contacts and animation callbacks, delivered by the physics and animation modules.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

private:
    enum PhaseBit : uint8_t { kUpdate = 1, kLate = 2, kFixed = 4 };

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, kept here so asking for it reads no other object
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool destroying_ = false;
    uint8_t skipPhases_ = 0;  // phases this component turned out not to override
    int32_t startIndex_ = -1;
    int32_t phaseIndex_[3] = {-1, -1, -1};
    int32_t routineCount_ = 0;
    int32_t invokeCount_ = 0;
};

}  // namespace sky
