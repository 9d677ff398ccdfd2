#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/foundation/Ease.h"

namespace sky {
class Transform;
}

namespace sky::tween {

/// Handle of a running tween; empty once it has completed or been killed.
struct TweenHandle {
    uint32_t id = 0;
    explicit operator bool() const;
};

/// Options shared by every tween.
struct TweenOptions {
    Ease ease = Ease::OutQuad;
    /// Real time instead of scaled game time.
    bool ignoreTimeScale = false;
    /// Runs once when the tween reaches its end (not when it is killed without completing).
    std::function<void()> onComplete;
};

/// Value, text and transform tweens and delayed calls, advanced once per frame.
/// A tween whose target object dies stops silently.
class Tween {
public:
    /// Moves a transform's world position to `to` over `duration` seconds.
    static TweenHandle Move(Transform& target, const glm::vec3& to, float duration, TweenOptions options = {});
    /// Turns a transform to the world rotation `to`.
    static TweenHandle Rotate(Transform& target, const glm::quat& to, float duration, TweenOptions options = {});
    /// Turns a transform to face `point`.
    static TweenHandle LookAt(Transform& target, const glm::vec3& point, float duration, TweenOptions options = {});
    /// Animates a float from `from` to `to`, handing each value to `setter`.
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter,
                             TweenOptions options = {}, Ref<Object> owner = {});
    /// Types `to` over `duration`: the shown text goes from `from` to `to`, characters still to come
    /// shown as random digits when `scrambleDigits`. Rich-text tags are copied whole. Killed
    /// without completing, it still shows `to` (its completion does not run).
    static TweenHandle Text(const std::string& from, const std::string& to, float duration,
                            std::function<void(const std::string&)> setter, bool scrambleDigits,
                            TweenOptions options = {}, Ref<Object> owner = {});
    /// Calls `fn` after `delay` seconds.
    static TweenHandle DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);

    /// Stops one tween; with `complete` it jumps to its end and runs its completion first.
    static void Kill(TweenHandle handle, bool complete = false);
    /// Stops every running tween (`complete` as above); returns how many were stopped.
    static int KillAll(bool complete = false);
    [[nodiscard]] static int RunningCount();
};

}  // namespace sky::tween
