#include "game/analytics/InitializeFirebase.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "game/analytics/LongLived.h"
#include "services/FirebaseSdk.h"

namespace sky::game {

void InitializeFirebase::Start() {
    if (IsGivingWay(*this)) return;
    services::FirebaseSdk* sdk = services::FirebaseSdk::TryGet();
    if (!sdk) return;
    // The answer comes on the frame loop; the settings belong to the service, not to this object.
    sdk->CheckAndFixDependenciesAsync([](services::DependencyStatus status) {
        services::FirebaseSdk* sdk = services::FirebaseSdk::TryGet();
        if (!sdk) return;
        if (status == services::DependencyStatus::Available) {
            sdk->SetReportUncaughtExceptionsAsFatal(true);
            sdk->SetAnalyticsCollectionEnabled(true);
        } else {
            Log::Error("Could not resolve all Firebase dependencies: {0}", services::DependencyStatusName(status));
        }
    });
}

SKY_REGISTER(InitializeFirebase, sky::Component) {}

}  // namespace sky::game
