/*
 * Fills an overlay image over a configured time, then hides its own object and shows the attack
 * button. Nothing here empties the image, so whoever shows the object again must lower the fill
 * amount first, or the swap happens on the next Update.
 */
#include "game/powers/AttackCooldown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/ui/Image.h"

namespace sky::game {

void AttackCooldown::Start() {
    imageCool = GetComponent<Image>();
}

void AttackCooldown::OnEnable() {
    isFilled = false;
}

void AttackCooldown::Update() {
    Image* image = imageCool.Get();
    if (image && image->GetFillAmount() < 1) {
        if (cooldownTime > 0) {
            // With cooldownTime 4, a frame of 0.02 seconds adds 0.005, so an empty image fills in
            // about 200 frames. The return leaves the swap to a later Update.
            image->SetFillAmount(image->GetFillAmount() + Time::DeltaTime() / cooldownTime);
            return;
        }
        // No time to fill over: the overlay counts as full at once rather than dividing by zero.
        if (!warnedTime_)
            Log::Warning(
                "AttackCooldown on \"{}\": cooldownTime {} is not above 0; the button comes back at once",
                GetGameObject().GetPath(), cooldownTime);
        warnedTime_ = true;
        image->SetFillAmount(1);
    }
    // Allows one swap per enabling, since OnEnable clears the flag; a missing image also leads
    // here, without any wait.
    if (isFilled) return;
    isFilled = true;
    GetGameObject().SetActive(false);
    if (btnAtk) btnAtk->SetActive(true);
}

SKY_REGISTER(AttackCooldown, sky::Component) {
    type.Field("cooldownTime", &AttackCooldown::cooldownTime)
        .Field("btnAtk", &AttackCooldown::btnAtk)
        .Field("imageCool", &AttackCooldown::imageCool)
        .Field("isFilled", &AttackCooldown::isFilled);
}

}  // namespace sky::game
