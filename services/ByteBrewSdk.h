#pragma once
#include <string>

#include "engine/core/ModuleCatalog.h"
#include "engine/foundation/EnumBounds.h"

namespace sky::services {

/// The kind of ad an ad-revenue event is for, stored as an integer.
enum class ByteBrewAdTypes { Interstitial = 0, Reward = 1, Banner = 2 };
SKY_ENUM_RANGE(ByteBrewAdTypes, Interstitial, Banner)

/// The ad type's name ("Interstitial", "Reward", "Banner").
[[nodiscard]] const char* ByteBrewAdTypeName(ByteBrewAdTypes type);

/// Stand-in for the analytics service of custom and ad-revenue events. Events sent before
/// `Initialize` are refused with that reason, as the service drops them.
class ByteBrewSdk final : public RuntimeModule {
public:
    [[nodiscard]] static ByteBrewSdk& Get() { return *ModuleSlot<ByteBrewSdk>::instance; }
    [[nodiscard]] static ByteBrewSdk* TryGet() { return ModuleSlot<ByteBrewSdk>::instance; }

    /// Starts the service.
    void Initialize();
    [[nodiscard]] bool IsInitialized() const { return initialized_; }
    /// Sends a custom event by name.
    void NewCustomEvent(const std::string& name);
    /// Sends an ad-revenue event. The unit name is kept masked in the event file.
    void TrackAdEvent(ByteBrewAdTypes type, const std::string& provider, const std::string& adUnitName,
                      double revenue);

private:
    bool initialized_ = false;
};

}  // namespace sky::services
