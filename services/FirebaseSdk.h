#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ModuleCatalog.h"
#include "engine/foundation/EnumBounds.h"

namespace sky::services {

class CrashReporter;

/// The answer of the dependency check, stored as an integer.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdating = 5,
    UnavailableUpdaterequired = 6,
    UnavailableOther = 7,
};
SKY_ENUM_RANGE(DependencyStatus, Available, UnavailableOther)

/// The status's name, as the service writes it.
[[nodiscard]] const char* DependencyStatusName(DependencyStatus status);

/// How the simulated service behaves: the data asset "FirebaseSimulation" (optional).
class FirebaseSimulation final : public Asset {
public:
    /// What the dependency check answers.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    /// Seconds of real time the check takes.
    float answerSeconds = 0.1f;

    void Validate(LoadContext& ctx) override;
};

/// Stand-in for the analytics service with crash reporting: checks its dependencies, logs named
/// events with text parameters under the service's own naming rules (a rejected event is recorded
/// with its reason instead of being sent), and reports crash records of earlier runs as fatal
/// events once uncaught exceptions are to be reported. Events logged while collection is off are
/// held until it is switched on. Everything runs on the frame loop.
class FirebaseSdk final : public RuntimeModule {
public:
    explicit FirebaseSdk(const ModuleConfig& config);
    ~FirebaseSdk() override;
    [[nodiscard]] static FirebaseSdk& Get() { return *ModuleSlot<FirebaseSdk>::instance; }
    [[nodiscard]] static FirebaseSdk* TryGet() { return ModuleSlot<FirebaseSdk>::instance; }

    using Parameters = std::vector<std::pair<std::string, std::string>>;

    /// Checks and fixes the dependencies; `then` gets the status on the frame loop, a moment later.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    /// Switches collection on or off; switching it on sends the events held so far.
    void SetAnalyticsCollectionEnabled(bool enabled);
    [[nodiscard]] bool IsCollectionEnabled() const { return collection_; }
    /// Logs an event without parameters.
    void LogEvent(const std::string& name);
    /// Logs an event with text parameters.
    void LogEvent(const std::string& name, const Parameters& parameters);
    /// Switching it on reports the crash records of earlier runs as fatal events.
    void SetReportUncaughtExceptionsAsFatal(bool fatal);
    [[nodiscard]] bool ReportsUncaughtExceptionsAsFatal() const { return fatal_; }

    /// Why the service refuses an event or parameter name; empty when it takes it.
    [[nodiscard]] static std::string CheckName(const std::string& name, bool parameter);
    /// Why the service refuses an event; empty when it takes it.
    [[nodiscard]] static std::string CheckEvent(const std::string& name, const Parameters& parameters);

    void AfterUpdate(float dt) override;

private:
    struct Held {
        std::string name;
        Parameters parameters;
    };
    void Send(const Held& event);

    std::unique_ptr<CrashReporter> crashes_;
    std::vector<std::pair<double, std::function<void(DependencyStatus)>>> checks_;  // real time left
    std::vector<Held> held_;
    bool collection_ = false;
    bool fatal_ = false;
};

}  // namespace sky::services
