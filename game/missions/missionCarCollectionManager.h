#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// The scene objects of the car-delivery level, reached by the DropManagers.
class missionCarCollectionManager final : public Component {
public:
    /// The latest one created wins.
    static inline Ref<missionCarCollectionManager> ins;

    /// The delivery mission's cutscene.
    Ref<GameObject> cinematicObject;
    /// The offer shown when the car is reached.
    Ref<GameObject> OfferMissionCanvas;
    /// Shown while the car waits to be taken.
    Ref<GameObject> CarSitobject;
    /// The garage target.
    Ref<GameObject> GaragePark;

protected:
    void Awake() override;
};

}  // namespace sky::game
