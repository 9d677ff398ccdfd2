#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"

namespace sky::game {

/// The single-instance rule of the services that live for the whole run: the latest copy takes
/// `slot`, unless the one there already survives scene loads, which means this copy comes from
/// a scene loaded again (a restart): then this copy removes its own object and false is returned.
template <class T>
bool TakeInstance(Ref<T>& slot, T& self) {
    if (slot && slot.Get() != &self && !slot->GetGameObject().IsDestroying() &&
        slot->GetGameObject().GetScene() == &World::Get().GetPersistentScene()) {
        Log::Debug(self.GetGameObject().GetPath() + ": the run already has one; removing this copy");
        Destroy(&self.GetGameObject());
        return false;
    }
    slot = &self;
    return true;
}

/// True while `self`'s object is being removed (a copy that gave way to the run's single instance).
inline bool IsGivingWay(const Component& self) { return self.GetGameObject().IsDestroying(); }

}  // namespace sky::game
