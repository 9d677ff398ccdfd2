#pragma once
#include <glm/vec3.hpp>

namespace sky {

/// Plays the hero with injected input only, as a player would: turns the camera with the mouse,
/// walks with W, punches with the left mouse button.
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
    bool walking_ = false;
    bool punching_ = false;
};

}  // namespace sky
