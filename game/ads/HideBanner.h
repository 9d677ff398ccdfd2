#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace sky::services {
class BannerView;
}  // namespace sky::services

namespace sky::game {

/// No banner while this object is active (the boot and loading bars). The AdMob banner shows itself as
/// soon as it has loaded, wherever the player is, so each banner view the adapter makes is hidden
/// while the object is active; once the object goes, the banner is requested again and shows on
/// the screens after it.
class HideBanner final : public Component {
protected:
    void Update() override;
    void OnDisable() override;

private:
    std::weak_ptr<const services::BannerView> hidden_;
    bool hid_ = false;
};

}  // namespace sky::game
