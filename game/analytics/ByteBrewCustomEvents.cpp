/*
 * Sends launch, session and ad-revenue events to the ByteBrew SDK through one instance that
 * outlives scene loads. Each send looks the SDK up anew and is skipped when there is none, while
 * the two revenue reports write their log line either way. Awake fills Instance, so code that goes
 * through it must check it first.
 */
#include "game/analytics/ByteBrewCustomEvents.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "game/analytics/LongLived.h"
#include "services/AdCallLog.h"

namespace sky::game {

void ByteBrewCustomEvents::Awake() {
    // On false this object is already being destroyed, so it must not be made persistent.
    if (!TakeInstance(Instance, *this)) return;
    GetGameObject().DontDestroyOnLoad();
}

void ByteBrewCustomEvents::OnApplicationQuit() {
    // A copy that gave way is not Instance, so the session end is sent once.
    if (Instance.Get() == this) LogSessionEnd("session_end");
}

void ByteBrewCustomEvents::LogFirstLaunchEvent() {
    Store& store = Store::Get();
    // The key's presence marks the launch as reported; its stored value is not read.
    if (store.HasKey(FirstSessionKey)) return;
    store.SetString(FirstSessionKey, "true");
    if (auto* sdk = services::ByteBrewSdk::TryGet()) sdk->NewCustomEvent("launch_first_time");
}

void ByteBrewCustomEvents::LogSessionStartEvent(const std::string& value) {
    if (auto* sdk = services::ByteBrewSdk::TryGet()) sdk->NewCustomEvent(value);
}

void ByteBrewCustomEvents::LogSessionEnd(const std::string& value) {
    if (auto* sdk = services::ByteBrewSdk::TryGet()) sdk->NewCustomEvent(value);
}

void ByteBrewCustomEvents::ByteBrewRevenueReport_Admob(const services::AdValue& value, const AdImpressionData& data,
                                                       services::ByteBrewAdTypes adType) {
    // Millionths become whole currency units: 2500000 gives 2.5. The division runs in single
    // precision, so large amounts are rounded before widening to double.
    const double revenue = static_cast<double>(static_cast<float>(value.Value) / 1000000.f);
    if (auto* sdk = services::ByteBrewSdk::TryGet())
        sdk->TrackAdEvent(adType, AdFormatName(data.Format), data.AdUnit, revenue);
    // The unit id is a secret of the build: the line names it masked.
    Log::Info("===>Admob" + fmt::format("===>adtype       {0}", services::ByteBrewAdTypeName(adType)) +
              "===>AdUnit       " + services::AdCallLog::Mask(data.AdUnit) +
              fmt::format("===> AdFormate   {0}", AdFormatName(data.Format)) +
              fmt::format("===> AdRevenue   {0}", revenue));
}

void ByteBrewCustomEvents::ByteBrewRevenueReport_Max(const services::MaxAdInfo& info,
                                                     services::ByteBrewAdTypes adType) {
    // The network name and placement go where the AdMob report passes the format name and unit id.
    if (auto* sdk = services::ByteBrewSdk::TryGet())
        sdk->TrackAdEvent(adType, info.NetworkName, info.Placement, info.Revenue);
    Log::Info("===>MAX" + fmt::format("===>adtype            {0}", services::ByteBrewAdTypeName(adType)) +
              "===>AdProvider        " + info.NetworkName + "===>AdPlacement       " + info.Placement +
              fmt::format("===>AdRevenue         {0}", info.Revenue));
}

SKY_REGISTER(ByteBrewCustomEvents, sky::Component) {
    type.Static("Instance", &ByteBrewCustomEvents::Instance)
        .Op("LogFirstLaunchEvent", &ByteBrewCustomEvents::LogFirstLaunchEvent)
        .Op("LogSessionStartEvent", &ByteBrewCustomEvents::LogSessionStartEvent)
        .Op("LogSessionEnd", &ByteBrewCustomEvents::LogSessionEnd);
}

}  // namespace sky::game
