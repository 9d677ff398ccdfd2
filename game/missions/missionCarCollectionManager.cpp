/*
 * Publishes the component through a static reference when it awakes, so other code can reach its
 * configured scene objects.
 */
#include "game/missions/missionCarCollectionManager.h"

#include "engine/core/Register.h"

namespace sky::game {

void missionCarCollectionManager::Awake() {
    // Code that reads ins before this runs finds it empty or still naming an earlier instance.
    ins = this;
}

SKY_REGISTER(missionCarCollectionManager, sky::Component) {
    type.Static("ins", &missionCarCollectionManager::ins)
        .Field("cinematicObject", &missionCarCollectionManager::cinematicObject)
        .Field("OfferMissionCanvas", &missionCarCollectionManager::OfferMissionCanvas)
        .Field("CarSitobject", &missionCarCollectionManager::CarSitobject)
        .Field("GaragePark", &missionCarCollectionManager::GaragePark);
}

}  // namespace sky::game
