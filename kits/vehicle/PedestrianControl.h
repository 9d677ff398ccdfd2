#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky {
class NavMeshAgent;
}

namespace sky::vehicle {

/// A pedestrian's mind: walks its NavMeshAgent (added when missing) to random mesh points
/// nearby, idling a while before each walk, and can die, which makes it a loose body (see LooseBody). A
/// vehicle that hits it fast enough kills it. While alive the figure carries a kinematic rigidbody and a
/// collider, so rays, triggers and vehicles find it; both are added at creation when missing. The traffic
/// counts are not touched here: whoever removes the body lowers them.
class PedestrianControl final : public Component {
public:
    /// Farthest a new destination lies from the pedestrian.
    float walkRadius = 25;
    /// Seconds of rest at each destination, drawn between x and y.
    glm::vec2 idleTime{2, 6};
    /// Relative speed (units per second) of a vehicle hit that kills.
    float runOverSpeed = 4;
    /// Invoked once, when the pedestrian dies.
    Event<> onDeath;

    /// Dies with a light push that topples the body; later calls do nothing.
    void Die();
    /// Dies thrown by `push` (a velocity change); later calls do nothing.
    void DieThrown(const glm::vec3& push);
    [[nodiscard]] bool IsDead() const { return dead_; }
    /// Holds the pedestrian still, agent and animation included, or lets it go on.
    void SetFrozen(bool frozen);
    [[nodiscard]] bool IsFrozen() const { return frozen_; }
    /// Heading for a destination (not idling, frozen or dead).
    [[nodiscard]] bool IsWalking() const { return !dead_ && !frozen_ && walking_; }

    /// A vehicle hitting at runOverSpeed or more kills the pedestrian.
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PickDestination();

    Ref<NavMeshAgent> agent_;
    float idleLeft_ = 0;
    bool walking_ = false;
    bool dead_ = false;
    bool frozen_ = false;
};

}  // namespace sky::vehicle
