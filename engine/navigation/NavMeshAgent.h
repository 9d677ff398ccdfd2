#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"

namespace sky {

/// How hard an agent steers around other agents (more samples cost more time).
enum class NavAvoidance { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };
SKY_ENUM_RANGE(NavAvoidance, None, High)

/// Walks its object over the navmesh: the crowd moves it towards its destination and places the
/// transform at the mesh point raised by `baseOffset`. Moving the transform from outside moves the
/// agent along the mesh (or warps it when the jump is long).
class NavMeshAgent final : public Component {
public:
    /// Top speed, units per second.
    float speed = 3.5f;
    /// Turn rate towards the direction of travel, degrees per second.
    float angularSpeed = 120.0f;
    /// Units per second squared, for speeding up and braking.
    float acceleration = 8.0f;
    /// The agent stops this far (along the path) before its destination.
    float stoppingDistance = 0.0f;
    /// Body size for keeping agents apart, units.
    float radius = 0.4f;
    float height = 2.0f;
    /// Height of the transform above the mesh point (hovering characters use more than 0).
    float baseOffset = 0.0f;
    /// Areas the agent may walk (bit i = area i; -1 for all).
    int areaMask = -1;
    /// Halts the agent (braking) while keeping its path.
    bool isStopped = false;
    /// Slows down before the destination so the agent halts at the stopping distance.
    bool autoBraking = true;
    /// The transform follows the agent.
    bool updatePosition = true;
    /// The transform turns towards the velocity.
    bool updateRotation = true;
    /// Low keeps 200 agents within a frame's navigation budget; crowded scenes may want more.
    NavAvoidance obstacleAvoidance = NavAvoidance::Low;

    /// Plans a path to the mesh point nearest `target` (a partial one when it cannot be reached);
    /// false when the agent is not on a mesh or nothing near the target can be reached.
    bool SetDestination(const glm::vec3& target);
    /// The mesh point the agent is heading for (its own position when it has none).
    [[nodiscard]] glm::vec3 GetDestination() const;
    /// Distance along the path corners to the end of the path; 0 without a path.
    [[nodiscard]] float GetRemainingDistance() const;
    /// A destination is set and a path to it (or towards it) is known.
    [[nodiscard]] bool HasPath() const;
    /// Paths are planned at once, so this is only true while the crowd replans a lost path.
    [[nodiscard]] bool IsPathPending() const;
    /// The current path ends short of the requested destination.
    [[nodiscard]] bool IsPathPartial() const { return HasPath() && partial_; }
    /// Units per second, as the crowd moves the agent.
    [[nodiscard]] glm::vec3 GetVelocity() const;
    /// Moves the agent to the mesh point nearest `position` and drops its path; false (no move)
    /// when no mesh is near.
    bool Warp(const glm::vec3& position);
    /// Drops the path; the agent brakes to a halt.
    void ResetPath();
    /// In the crowd, standing on the mesh (false while disabled or waiting for a mesh).
    [[nodiscard]] bool IsOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavCrowd;

    int crowdIndex_ = -1;
    /// Where the crowd put the transform last, to tell outside moves apart.
    glm::vec3 placed_{0.0f};
    /// Heading (radians about up) and rotation the crowd gave the transform last.
    float heading_ = 0.0f;
    glm::quat turned_{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool partial_ = false;
    bool arrived_ = false;
    /// Arrived and at rest: off the crowd's move request (which costs every step), still counted
    /// as on its path.
    bool parked_ = false;
};

}  // namespace sky
