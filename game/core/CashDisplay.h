#pragma once
#include <climits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace sky::game {

/// Shows the stored cash balance (GlobalValue's CurrentAmount) in a text, following every change:
/// pay-outs, double rewards and purchases alike. The text gets the number alone; its prefix or
/// suffix names it.
class CashDisplay final : public Component {
public:
    /// Where the balance is shown; the text on this object when not configured.
    Ref<Text> txtCash;

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    /// Writes the balance when it differs from what is shown.
    void Refresh();

    int shown_ = INT_MIN;
};

}  // namespace sky::game
