#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/physics/Physics.h"

namespace sky::character {

/// Free climbing on walls tagged "FreeClimb": a ray ahead of the chest must meet such a wall
/// to grab it (when the climb key is held, when jumping at it, or on TryEnterClimb). While
/// climbing the body is kinematic and the move input climbs up, down and sideways along the
/// wall; when the wall ends above the head the character climbs over the top, and reaching
/// the ground while climbing down, or ExitClimb, lets go.
class FreeClimb final : public Component {
public:
    /// Configured: tag of climbable surfaces.
    std::string climbTag = "FreeClimb";
    /// Configured: layers of climbable surfaces.
    int climbLayers = Physics::kDefaultRaycastLayers;
    /// Configured: units per second along the wall.
    float climbSpeed = 2;
    /// Configured: how far ahead of the chest a wall can be grabbed.
    float detectDistance = 1;
    /// Configured: height of the chest ray above the pivot.
    float chestHeight = 1;
    /// Configured: height of the head ray; when it no longer meets the wall, the top is reached.
    float headHeight = 1.8f;
    /// Configured: distance kept between the pivot and the wall while climbing.
    float wallOffset = 0.4f;
    /// Configured: how far past the wall's face the character stands after climbing over.
    float climbOverDistance = 0.6f;
    /// Configured: grab a wall ahead while jumping toward it.
    bool climbWhenJumping = true;
    /// Invoked when climbing starts and when it ends.
    Event<> onEnterClimb;
    Event<> onExitClimb;

    /// Grabs the wall ahead if it is climbable; true when climbing (already or now).
    bool TryEnterClimb();
    /// Lets go of the wall (the grapple hook calls this before a rope flight).
    void ExitClimb();
    [[nodiscard]] bool IsClimbing() const { return climbing_; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    /// The climbable wall ahead of a point at `height` above `pivot`, if any.
    [[nodiscard]] bool FindWall(const glm::vec3& pivot, float height, RaycastHit& hit) const;
    /// Snaps the character to face the wall at `wallOffset`.
    void Cling(const RaycastHit& chestHit);
    void Climb(float dt);
    void ClimbOver();

    bool climbing_ = false;
    bool wasKinematic_ = false;
    bool usedGravity_ = true;
};

}  // namespace sky::character
