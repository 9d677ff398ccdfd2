#include "game/analytics/FirebaseEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/ui/Button.h"
#include "game/analytics/FirebaseAnalytics.h"

namespace sky::game {

void FirebaseEvent::Awake() { btnComp = GetComponent<Button>(); }

void FirebaseEvent::OnEnable() {
    // Added on every activation; with `onButtonClick` clear nothing takes it off again, so each
    // further activation adds one more handler, as the button has always behaved.
    if (btnComp) btnComp->onClick.AddListener([self = Ref<FirebaseEvent>(this)] {
        if (self) self->CheckEvent();
    });
}

void FirebaseEvent::OnDisable() {
    if (onButtonClick && btnComp) btnComp->onClick.RemoveAllListeners();
}

void FirebaseEvent::CheckEvent() {
    if (FirebaseAnalytics::Ins) FirebaseAnalytics::Ins->LogEvent(eventName);
}

SKY_REGISTER(FirebaseEvent, sky::Component) {
    type.Field("onButtonClick", &FirebaseEvent::onButtonClick)
        .Field("eventName", &FirebaseEvent::eventName)
        .Field("btnComp", &FirebaseEvent::btnComp)
        .Op("CheckEvent", &FirebaseEvent::CheckEvent);
}

}  // namespace sky::game
