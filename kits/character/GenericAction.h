#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/events/Event.h"

namespace sky::character {

/// A custom action of a character (rope flight, a special move): plays one configured
/// animator state and reports its start and end. A character does one custom action at a time:
/// an action does not start while it or another action on the same object plays.
class GenericAction final : public Component {
public:
    /// Configured: name of the action when played without one.
    std::string actionName;
    /// Configured: animator state to play; empty means the action has no animation and never starts.
    std::string animationState;
    /// Configured: animator layer of the state.
    int animationLayer = 0;
    /// Configured: seconds the previous state fades out over.
    float crossFadeTime = 0.1f;
    /// Configured: seconds the action lasts; 0: until the state has played once or the animator
    /// moves on to another state.
    float actionDuration = 0;
    /// Configured: the ThirdPersonController ignores movement input while this action plays.
    bool lockMovement = true;
    /// Invoked when the action starts and when it ends (also when stopped or disabled).
    Event<> onStart;
    Event<> onEnd;

    /// Starts the configured animation under the name `name` unless it is already playing, the
    /// character is busy in another custom action, or no animation is configured; true if started.
    bool PlayAction(std::string name);
    /// PlayAction with the configured actionName.
    bool Play();
    /// Ends the action now.
    void StopAction();
    [[nodiscard]] bool IsPlaying() const { return playing_; }
    /// Name the running action was played with (empty when idle).
    [[nodiscard]] const std::string& GetCurrentActionName() const { return current_; }

    /// True when a custom action on `character`, other than `except`, is playing.
    [[nodiscard]] static bool IsCharacterBusy(const GameObject& character, const GenericAction* except);
    /// True when a custom action on `character` that locks movement is playing.
    [[nodiscard]] static bool LocksMovement(const GameObject& character);

protected:
    void OnDisable() override;

private:
    Routine Run(bool animated);
    [[nodiscard]] bool StateStillPlaying() const;
    void Finish();

    bool playing_ = false;
    bool warnedNoState_ = false;
    std::string current_;
    RoutineHandle routine_;
};

}  // namespace sky::character
