#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky::game {

/// Adds every claimed timed prize to the running total "MY_REWARD_KEY", saved at once.
class IntegrationTimedRewards final : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Claimed(int index);

    ListenerList::Id listener_ = 0;
    bool listening_ = false;
};

}  // namespace sky::game
