/*
 * Shows the MREC on enable and hides it on disable, using the same two operations it registers by
 * name; without an ads manager, neither does anything.
 */
#include "game/ads/ShowMrec.h"

#include "engine/core/Register.h"
#include "game/ads/AdsManager.h"

namespace sky::game {

void ShowMrec::ShowMrecAd() {
    if (AdsManager::Instance) AdsManager::Instance->ShowMrec();
}

void ShowMrec::HideMrecAd() {
    if (AdsManager::Instance) AdsManager::Instance->HideMrec();
}

void ShowMrec::OnEnable() { ShowMrecAd(); }
void ShowMrec::OnDisable() { HideMrecAd(); }

SKY_REGISTER(ShowMrec, sky::Component) {
    type.Op("ShowMrecAd", &ShowMrec::ShowMrecAd).Op("HideMrecAd", &ShowMrec::HideMrecAd);
}

}  // namespace sky::game
