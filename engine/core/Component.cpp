/*
 * Keeps a component's enabled state in step with the world's per-frame lists, and hands routines
 * and named delayed calls to the world's scheduler. Two flags carry the state: enabled_ is what
 * callers asked for, live_ tells whether the component has been switched on, and they can differ
 * while the object is inactive. Methods that go through gameObject_ need an attached component,
 * since the pointer is null until then.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"

namespace sky {

Component::~Component() = default;

const std::string& Component::GetName() const { return gameObject_->GetName(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Component::IsActiveAndEnabled() const { return enabled_ && live_; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The wish is stored even when no callback can run yet; GameObject reads enabled_ when the
    // object next becomes active.
    if (!awoken_ || destroying_ || !gameObject_->IsActiveInHierarchy()) return;
    World& rt = World::Get();
    if (enabled && !live_) {
        // Set before OnEnable so that a SetEnabled(false) made inside the callback still runs
        // OnDisable; the test after it then keeps the component off the lists.
        live_ = true;
        OnEnable();
        if (live_) rt.Enlist(*this);
    } else if (!enabled && live_) {
        live_ = false;
        rt.Delist(*this);
        OnDisable();
    }
}

void Component::Update() { World::Get().DropPhase(*this, 0); }
void Component::LateUpdate() { World::Get().DropPhase(*this, 1); }
void Component::FixedUpdate() { World::Get().DropPhase(*this, 2); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_->IsActiveInHierarchy() || destroying_) {
        Log::Warning("{}: routine not started because the object is inactive", gameObject_->GetName());
        return {};
    }
    return World::Get().GetScheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle) World::Get().GetScheduler().Stop(handle);
}

void Component::StopAllRoutines() { World::Get().GetScheduler().StopAll(*this); }

// A repeat rate of 0 stands for a single call.
void Component::Invoke(std::string_view opName, float delay) { InvokeRepeating(opName, delay, 0); }

void Component::InvokeRepeating(std::string_view opName, float delay, float repeatRate) {
    const TypeInfo* type = TypeRegistry::Get().TypeOf(*this);
    const TypeInfo::OperationHit hit = type ? type->FindOperation(opName) : TypeInfo::OperationHit{};
    if (!hit) {
        Log::Error("{}: Invoke of unknown operation \"{}\"", type ? type->name : "component", opName);
        return;
    }
    if (!gameObject_->IsActiveInHierarchy()) return;
    // The operation may belong to a base type, so the pointer is cast by the type that owns it.
    World::Get().GetScheduler().Invoke(*this, *hit.operation, hit.owner->cast(this), delay, repeatRate);
}

void Component::CancelInvoke(std::string_view opName) { World::Get().GetScheduler().CancelInvoke(*this, opName); }
void Component::CancelInvoke() { World::Get().GetScheduler().CancelAllInvokes(*this); }
bool Component::IsInvoking(std::string_view opName) const {
    return World::Get().GetScheduler().IsInvoking(*this, opName);
}

}  // namespace sky
