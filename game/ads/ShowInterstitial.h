#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"

namespace sky::game {

/// Shows an interstitial when this object is activated (`onEnable`), on each click of its button
/// (`onButton`), or both.
class ShowInterstitial final : public Component {
public:
    bool onEnable = false;
    bool onButton = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Show();

    Ref<Button> button_;
    ListenerList::Id click_ = 0;
};

}  // namespace sky::game
