/*
 * Listens for claimed timed prizes while enabled and passes each one to the stored reward total.
 */
#include "game/core/IntegrationTimedRewards.h"

#include <string>

#include "engine/core/Register.h"
#include "game/core/RewardTotal.h"
#include "kits/rewards/TimedRewards.h"

namespace sky::game {

void IntegrationTimedRewards::OnEnable() {
    listener_ = rewards::TimedRewards::onPrizeClaimed.AddListener([this](int index) { Claimed(index); });
    listening_ = true;
}

// Pairs with OnEnable: a listener left behind would keep calling into this object through the
// captured `this`.
void IntegrationTimedRewards::OnDisable() {
    if (listening_) rewards::TimedRewards::onPrizeClaimed.RemoveListener(listener_);
    listening_ = false;
}

void IntegrationTimedRewards::Claimed(int index) {
    // The event carries an index only, so the prize itself is looked up in the kit.
    const rewards::TimedRewards* kit = rewards::TimedRewards::Instance();
    RewardTotal::Add(kit ? kit->GetPrize(index) : nullptr, "timed prize " + std::to_string(index));
}

SKY_REGISTER(IntegrationTimedRewards, sky::Component) {}

}  // namespace sky::game
