#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"

namespace sky::game {

/// The loading scene's loader: loads `sceneName` in the background behind a bar that fills with
/// time, and lets the scene in once the bar is full. Without a bar it loads at once.
class Loading final : public Component {
public:
    /// The scene to load.
    std::string sceneName = "Game";
    /// The progress bar (fill amount 0..1).
    Ref<Image> imgLoadingFill;
    /// Fill per second of scaled time.
    float fillSpeed = 0.1f;
    /// The running background load (run-time).
    std::shared_ptr<AsyncOperation> async;

    /// Progress of the running load; -1 before it starts.
    [[nodiscard]] float GetAsyncProgress() const { return async ? async->GetProgress() : -1.f; }

protected:
    void Start() override;
    void Update() override;

private:
    Routine StartLoading();
};

}  // namespace sky::game
