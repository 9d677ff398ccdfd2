#pragma once
#include <glm/vec3.hpp>

#include "engine/input/KeyCode.h"

namespace sky {

/// Plays the hero with injected input only, as a player would: turns the camera with the mouse,
/// walks with W, steps aside with A or D when something blocks the way, punches with the left
/// mouse button.
class DemoPilot {
public:
    /// One frame of steering toward `target`: turns toward it and walks while it is farther than
    /// `stopDistance`. Returns the distance from the hero, or a negative value with no hero.
    float Steer(const glm::vec3& target, float stopDistance);
    /// Alternates the punch button: pressed one frame, released the next.
    void Punch();
    /// Lets go of every key the pilot holds.
    void Release();

private:
    void Hold(KeyCode key, bool& held, bool down);
    /// Watches progress while walking; when the hero stands still, starts a sidestep.
    void CheckBlocked(const glm::vec3& heroPosition, bool walking);

    bool walking_ = false;
    bool punching_ = false;
    bool sidestepping_ = false;
    KeyCode sidestepKey_ = KeyCode::D;
    float sidestepLeft_ = 0;
    glm::vec3 progressFrom_{0};
    float progressTime_ = 0;
};

}  // namespace sky
