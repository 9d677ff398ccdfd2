#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "game/ads/CompletionAction.h"

namespace sky::game {

/// Turns this object's button into a rewarded-video button: a watched video invokes
/// `AfterRewardAd` once. With no ads manager (a scene played on its own) a click grants at once.
class ShowRewardedAd final : public Component {
public:
    Event<> AfterRewardAd;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked();
    /// The completion action of one video, tied to this component.
    CompletionAction afterRewardAd();

    Ref<Button> button_;
    ListenerList::Id click_ = 0;
};

}  // namespace sky::game
