#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// The banner is shown while this object is active. Banners share one view: hiding any of them
/// hides it for all.
class ShowBanner final : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky::game
