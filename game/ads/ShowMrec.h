#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// The MREC is shown while this object is active; buttons and events may show and hide it too.
class ShowMrec final : public Component {
public:
    /// Asks the ads manager to show the MREC.
    void ShowMrecAd();
    /// Asks the ads manager to hide the MREC.
    void HideMrecAd();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky::game
