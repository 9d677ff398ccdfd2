#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky::game {

/// The boot scene's loader: loads the scene after it in build order (the menu) in the background
/// behind a bar that fills with time and a list of messages shown once each, and lets the scene in
/// once the bar is full. Without a bar it loads at once.
class Loader final : public Component {
public:
    /// The progress bar (fill amount 0..1); optional.
    Ref<Image> imgLoadingFill;
    /// Where the messages show; optional.
    Ref<Text> txtLoading;
    /// Fill per second of scaled time.
    float fillSpeed = 0.1f;
    /// The messages, shown once each in order; the last one stays.
    std::vector<std::string> msgsLoading;
    /// Seconds each message stays before the next.
    float changeMsgDelay = 1.5f;
    /// The running background load (run-time).
    std::shared_ptr<AsyncOperation> _async;

    /// Progress of the running load; -1 before it starts (or when the next scene does not exist).
    [[nodiscard]] float GetAsyncProgress() const { return _async ? _async->GetProgress() : -1.f; }

protected:
    void Start() override;
    void Update() override;

private:
    Routine StartLoading();
    Routine GameLoadText();
};

}  // namespace sky::game
