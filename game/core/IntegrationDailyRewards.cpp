/*
 * Listens for claimed daily prizes while enabled and passes each one to the stored reward total.
 */
#include "game/core/IntegrationDailyRewards.h"

#include <string>

#include "engine/core/Register.h"
#include "game/core/RewardTotal.h"
#include "kits/rewards/DailyRewards.h"

namespace sky::game {

void IntegrationDailyRewards::OnEnable() {
    listener_ = rewards::DailyRewards::onPrizeClaimed.AddListener([this](int day) { Claimed(day); });
    listening_ = true;
}

void IntegrationDailyRewards::OnDisable() {
    // The id in listener_ means something only after OnEnable, so the flag guards the removal.
    if (listening_) rewards::DailyRewards::onPrizeClaimed.RemoveListener(listener_);
    listening_ = false;
}

void IntegrationDailyRewards::Claimed(int day) {
    // Without a kit the prize is null, which RewardTotal::Add logs and does not count.
    const rewards::DailyRewards* kit = rewards::DailyRewards::Instance();
    RewardTotal::Add(kit ? kit->GetPrize(day) : nullptr, "daily prize of day " + std::to_string(day));
}

SKY_REGISTER(IntegrationDailyRewards, sky::Component) {}

}  // namespace sky::game
