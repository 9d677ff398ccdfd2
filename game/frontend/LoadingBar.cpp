/*
 * Advances a bar by time alone, whatever the load's real progress; at 0.1 per second it takes
 * about ten seconds.
 */
#include "game/frontend/LoadingBar.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"

namespace sky::game {

void FillLoadingBar(Image& bar, float fillSpeed, AsyncOperation* loading) {
    const float fill = bar.GetFillAmount();
    if (fill < 0.99f) {
        bar.SetFillAmount(fill + Time::DeltaTime() * fillSpeed);
        return;
    }
    bar.SetFillAmount(1);
    // Repeats on each call once full, so a load that starts late is still released.
    if (loading) loading->SetAllowSceneActivation(true);
}

}  // namespace sky::game
