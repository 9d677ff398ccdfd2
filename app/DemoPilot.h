#pragma once
#include <glm/vec3.hpp>

#include "engine/input/KeyCode.h"
#include "engine/navigation/NavMeshPath.h"

namespace sky {

/// Plays the hero with injected input only, as a player would: finds the way through the streets
/// (a player knows the city), turns the camera with the mouse, walks with W and runs with Shift
/// toward far targets, steps aside with A or D when something blocks the way, punches with the
/// left mouse button.
class DemoPilot {
public:
    /// One frame of steering toward `target` along the streets: turns toward the next corner of
    /// the way and walks while the target is farther than `stopDistance`, running while it is far.
    /// Returns the straight distance from the hero to the target, or a negative value with no hero.
    float Steer(const glm::vec3& target, float stopDistance);
    /// Alternates the punch button: pressed one frame, released the next.
    void Punch();
    /// Lets go of every key the pilot holds.
    void Release();

private:
    /// The point to head for now: the next corner of the way to `target`, planned again twice a
    /// second; the target itself where the streets give no way.
    glm::vec3 NextCorner(const glm::vec3& heroPosition, const glm::vec3& target);
    void Hold(KeyCode key, bool& held, bool down);
    /// Watches progress while walking; when the hero stands still, starts a sidestep.
    void CheckBlocked(const glm::vec3& heroPosition, bool walking);

    bool walking_ = false;
    bool running_ = false;
    bool punching_ = false;
    bool sidestepping_ = false;
    KeyCode sidestepKey_ = KeyCode::D;
    float sidestepLeft_ = 0;
    glm::vec3 progressFrom_{0};
    float progressTime_ = 0;
    NavMeshPath way_;
    glm::vec3 wayTarget_{0};
    float replanIn_ = 0;
};

}  // namespace sky
