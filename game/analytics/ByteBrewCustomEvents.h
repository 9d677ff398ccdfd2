#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/analytics/AdImpressionData.h"
#include "services/ByteBrewSdk.h"
#include "services/MaxSdk.h"
#include "services/MobileAdsSdk.h"

namespace sky::game {

/// The single wrapper of ByteBrew's custom events and the two networks' ad-revenue reports.
/// Survives scene loads; sends "session_end" when the application quits.
class ByteBrewCustomEvents final : public Component {
public:
    /// The single instance: the latest one made, unless one already survives from an earlier load.
    static inline Ref<ByteBrewCustomEvents> Instance;
    /// Stored once the first launch has been reported on this device.
    static constexpr const char* FirstSessionKey = "FirstSessionKeyByteBrew";

    /// "launch_first_time", once per device.
    void LogFirstLaunchEvent();
    /// A custom event named `value`.
    void LogSessionStartEvent(const std::string& value);
    /// A custom event named `value`.
    void LogSessionEnd(const std::string& value);
    /// An ad-revenue event for an AdMob view's paid event (the value in millionths).
    void ByteBrewRevenueReport_Admob(const services::AdValue& value, const AdImpressionData& data,
                                     services::ByteBrewAdTypes adType);
    /// An ad-revenue event for a MAX ad's revenue, passed on unscaled.
    void ByteBrewRevenueReport_Max(const services::MaxAdInfo& info, services::ByteBrewAdTypes adType);

protected:
    void Awake() override;
    void OnApplicationQuit() override;
};

}  // namespace sky::game
