#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Image;
}

namespace sky::game {

/// On an attack button's cooldown overlay (a radially filled image): refills the overlay over
/// `cooldownTime` and then hides it and gives the button back.
class AttackCooldown final : public Component {
public:
    /// Configured: seconds the overlay takes to fill. 0 or less gives the button back in the
    /// next frame (with one warning).
    float cooldownTime = 5;
    /// Configured: the button to give back.
    Ref<GameObject> btnAtk;
    /// Run-time: the image on the same object, found at start.
    Ref<Image> imageCool;
    /// Run-time: the overlay has been found full since its latest activation.
    bool isFilled = false;

protected:
    void Start() override;
    /// Every activation starts a new refill.
    void OnEnable() override;
    void Update() override;

private:
    bool warnedTime_ = false;
};

}  // namespace sky::game
