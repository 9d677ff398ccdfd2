/*
 * Ties the banner to this component's enabled state through the ads manager; with no manager, both
 * callbacks do nothing.
 */
#include "game/ads/ShowBanner.h"

#include "engine/core/Register.h"
#include "game/ads/AdsManager.h"

namespace sky::game {

void ShowBanner::OnEnable() {
    if (AdsManager::Instance) AdsManager::Instance->ShowBanner();
}

void ShowBanner::OnDisable() {
    if (AdsManager::Instance) AdsManager::Instance->HideBanner();
}

SKY_REGISTER(ShowBanner, sky::Component) {}

}  // namespace sky::game
