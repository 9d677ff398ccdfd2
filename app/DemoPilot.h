#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/navigation/NavMeshPath.h"

namespace sky {

class GameObject;
class Transform;

/// Plays the hero with injected input only, as a player would: finds the way through the streets
/// (a player knows the city), turns the camera with the mouse, walks with W and runs with Shift
/// toward far targets, steps aside with A or D when something blocks the way, punches with the
/// left mouse button, aims the view at what it means to grapple, taps the power keys and drives a
/// car with W, A, D, S and Space.
class DemoPilot {
public:
    /// Start of every frame: lets go of the keys tapped in the frame before.
    void Tick();
    /// One frame of steering toward `target` along the streets: turns toward the next corner of
    /// the way and walks while the target is farther than `stopDistance`, running while it is far.
    /// Returns the straight distance from the hero to the target, or a negative value with no hero.
    float Steer(const glm::vec3& target, float stopDistance);
    /// Alternates the punch button: pressed one frame, released the next.
    void Punch();
    /// Lets go of every key the pilot holds.
    void Release();
    /// Presses `key` for one frame.
    void Tap(KeyCode key);
    /// Holds `key` down, or lets it go.
    void HoldKey(KeyCode key, bool down);
    /// One frame of turning the view (yaw and pitch) toward `point`; returns the larger of the two
    /// angles still to turn, degrees, or a negative value with no camera.
    float Aim(const glm::vec3& point);
    /// Clicks the screen button at the object path `path` as a player would; false when it is not
    /// on screen or takes no click now.
    static bool Click(const char* path);
    /// Whether a full-screen ad covers the game now (the player waits it out).
    [[nodiscard]] static bool AdOnScreen();
    /// What the screen centre shows within `range`: the root of the first solid thing the view's
    /// centre ray meets past the hero, or nullptr.
    [[nodiscard]] static GameObject* AtScreenCentre(float range);
    /// One frame of driving the car `car` (moving at `speed` along its nose) toward `target` along
    /// the streets at a steady pace, braking to a stop once within `stopDistance`; backs out when
    /// stuck. Returns the straight distance from the car to the target.
    float Drive(const Transform& car, float speed, const glm::vec3& target, float stopDistance);

private:
    /// The point to head for now: the next corner of the way to `target`, planned again twice a
    /// second; the target itself where the streets give no way.
    glm::vec3 NextCorner(const glm::vec3& heroPosition, const glm::vec3& target);
    void Hold(KeyCode key, bool& held, bool down);
    /// Watches progress while walking; when the hero stands still, starts a sidestep.
    void CheckBlocked(const glm::vec3& heroPosition, bool walking);

    /// Sets the drive keys: steering -1 (A), 0 or 1 (D); throttle -1 (S), 0 or 1 (W); brake (Space).
    void Pedals(int steer, int throttle, bool brake);

    std::vector<KeyCode> tapped_;
    std::vector<KeyCode> heldKeys_;
    float stuckTime_ = 0;
    float reverseLeft_ = 0;
    float steerPhase_ = 0;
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
