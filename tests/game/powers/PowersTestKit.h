#pragma once
// An attack button with its cooldown overlay, as the HUD carries them, for the powers' tests.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/powers/AttackCooldown.h"

namespace sky::game::test {

/// A shown button and, inactive beside it, its radially filled overlay with an AttackCooldown.
struct AttackButton {
    explicit AttackButton(const std::string& name, float cooldownTime = 5) {
        button = &GameObject::Create(name);
        overlay = &GameObject::Create(name + "Cooldown");
        overlay->SetActive(false);
        image = &overlay->AddComponent<Image>();
        image->imageType = ImageType::Filled;
        image->fillMethod = FillMethod::Radial360;
        cooldown = &overlay->AddComponent<AttackCooldown>();
        cooldown->cooldownTime = cooldownTime;
        cooldown->btnAtk = button;
    }
    [[nodiscard]] bool ButtonShown() const { return button->IsActiveSelf(); }
    [[nodiscard]] bool OverlayShown() const { return overlay->IsActiveSelf(); }

    GameObject* button;
    GameObject* overlay;
    Image* image;
    AttackCooldown* cooldown;
};

}  // namespace sky::game::test
