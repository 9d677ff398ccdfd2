#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace sky {
class Animator;
class Camera;
class GameEvent;
class Rigidbody;
struct RaycastHit;
}  // namespace sky

namespace sky::character {
class FreeClimb;
class GenericAction;
}  // namespace sky::character

namespace sky::game {

class GrapplingRope;

/// The hero's grapple: offers the grapple button while the aiming ray at the screen centre finds
/// something in reach, and on the grapple key shoots the rope there. A climbable wall ("FreeClimb")
/// is flown to along the rope, a vehicle is stripped and yanked towards the hero to explode once
/// it lands, a pedestrian is killed and its loose body yanked; anything else only gets the rope.
class GrappleHook final : public Component {
public:
    /// Animator id of the bool "Roping", true during a rope flight.
    static const int Roping;

    KeyCode grappleKey = KeyCode::F;
    KeyCode unGrappleKey = KeyCode::G;
    /// The gun model in the hero's hand, shown while a grapple is under way.
    Ref<GameObject> grapplingGun;
    /// The on-screen grapple button.
    Ref<GameObject> btnGrapple;
    Ref<GrapplingRope> grapplingRope;
    /// The gun's muzzle, where the rope starts.
    Ref<Transform> grappleTip;
    /// Layers the aiming ray can hit.
    int whatToGrapple = 0;
    /// A climbable surface this near (or nearer) is not offered.
    float grappleMinDist = 20;
    /// Length of the aiming ray.
    float grappleDistance = 50;
    /// Seconds after a grapple before the button is offered again for targets that are not climbable.
    float grappleCoolDown = 0;
    /// The camera of the flight to a wall.
    Ref<GameObject> vCam;
    /// The character action that plays the rope flight.
    Ref<character::GenericAction> vRopeFly;
    /// Invoked when a flight to a wall starts, and on every ungrapple.
    Ref<GameEvent> OnGrapple;
    Ref<GameEvent> OnUngrapple;

    /// Run-time: the main camera, the hero's animator and climbing, the grappled point and the
    /// root of what it belongs to, whether a vehicle or pedestrian is being pulled, and the
    /// seconds since the last grapple.
    Ref<Camera> camMain;
    Ref<Animator> anim;
    Ref<character::FreeClimb> freeClimb;
    glm::vec3 target{0};
    Ref<Transform> targetTranform;
    bool pulling = false;
    float grappleTimer = 0;

    /// Fires the grapple at what the aiming ray hit.
    void CanBeGrappled(const RaycastHit& hit);
    /// Retracts the rope, ends a flight and stops every running tween.
    void UnGrapple();
    /// Asks the hero's climbing to grab the wall ahead.
    void TryClimb();
    /// Starts the flight to the grappled point, 15 units per second.
    void StartWarp();
    /// Ends the flight: hides the flight camera and the gun.
    void FinishGrapple();
    /// Ends a pull: the rope and the gun go.
    void PullCarEnd();
    /// The vehicle yank: a force towards the hero and a tumble.
    static void ApplyForce(Rigidbody& rb, const glm::vec3& dir, float force);
    /// The pedestrian yank: a weightless body part thrown towards the hero, lifted by `yForce`.
    static void ApplyForce(Rigidbody& rb, const glm::vec3& dir, float force, float yForce);
    /// Kills a pedestrian and takes away what made it walk.
    void DestroyHumanComponents(GameObject* npc);
    /// Takes away what made a vehicle drive and what let the hero get in.
    void DestroyVehicleComponents(GameObject* vehicle);

    /// Touching a climbable wall while the rope is out ends the grapple and starts climbing.
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    /// Whether the hero stands at a vehicle's door or in a vehicle, where the key is the vehicle's.
    [[nodiscard]] bool AtVehicle() const;
    /// Shows or hides the button by what the aiming ray found.
    void ShowButton(const RaycastHit* hit) const;
    /// Gives the hero's body its gravity back after a flight.
    void EndFlight();

    Ref<Rigidbody> body_;
    bool flying_ = false;
    bool bodyUsedGravity_ = true;
};

}  // namespace sky::game
