/*
 * Starts the ByteBrew SDK and, after a short delay, sends the opening events through the shared
 * events component, unless this copy is being removed.
 */
#include "game/analytics/InitializeByteBrew.h"

#include "engine/core/Register.h"
#include "game/analytics/ByteBrewCustomEvents.h"
#include "game/analytics/LongLived.h"
#include "kits/tween/Tween.h"
#include "services/ByteBrewSdk.h"

namespace sky::game {
namespace {
// Lets the service settle between starting and its first events.
constexpr float kFirstEventsDelay = 0.25f;
}  // namespace

void InitializeByteBrew::Start() {
    if (IsGivingWay(*this)) return;
    if (auto* sdk = services::ByteBrewSdk::TryGet()) sdk->Initialize();
    tween::Tween::DelayedCall(
        kFirstEventsDelay,
        [] {
            // Looked up when the delay ends; the callback captures nothing, so it does not need
            // this component to still exist.
            if (!ByteBrewCustomEvents::Instance) return;
            ByteBrewCustomEvents::Instance->LogFirstLaunchEvent();
            ByteBrewCustomEvents::Instance->LogSessionStartEvent("session_start");
        },
        true);
}

SKY_REGISTER(InitializeByteBrew, sky::Component) {}

}  // namespace sky::game
