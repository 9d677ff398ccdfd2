/*
 * Runs the hero's grapple from aim to release. Update casts the aiming ray, sets the button from
 * the result and, on the key, passes the hit to CanBeGrappled, which shoots the rope and branches
 * on the hit object's tag. A flight runs from StartWarp to FinishGrapple unless UnGrapple cuts it
 * short, while a pull is ended by PullCarEnd. LateUpdate keeps the rope attached meanwhile.
 * CanBeGrappled must come first, since it sets the target that StartWarp flies to and the root
 * that LateUpdate follows.
 */
#include "game/powers/GrappleHook.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/events/GameEvent.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/powers/GrapplingRope.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DamageCar.h"
#include "game/vehicles/DriveVehicleCharacter.h"
#include "game/vehicles/ExplodeSceneObject.h"
#include "kits/character/FreeClimb.h"
#include "kits/character/GenericAction.h"
#include "kits/touch/TouchInput.h"
#include "kits/tween/Tween.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/CarController.h"
#include "kits/vehicle/PedestrianCharacter.h"
#include "kits/vehicle/PedestrianControl.h"

namespace sky::game {
namespace {

/// The tutorial scene drives the button itself.
bool InTutorial() { return SceneManager::GetActiveScene().GetName().find("Tut") != std::string::npos; }

// Accepts an empty reference, so callers need not check whether the gun, button or camera was
// configured.
void Show(const Ref<GameObject>& object, bool visible) {
    if (object) object->SetActive(visible);
}

}  // namespace

const int GrappleHook::Roping = Animator::StringToHash("Roping");

// The animator, climbing and body are looked up on the hero's own object. Each may be missing; the
// steps that use it are then skipped.
void GrappleHook::Start() {
    camMain = Camera::GetMain();
    anim = GetComponent<Animator>();
    freeClimb = GetComponent<character::FreeClimb>();
    body_ = GetComponent<Rigidbody>();
}

void GrappleHook::Update() {
    // The main camera changes hands (the vehicle camera while driving): follow the live one.
    if (!camMain || !camMain->IsActiveAndEnabled()) camMain = Camera::GetMain();
    // Counts from 0 at creation too, so with a cooldown of 3 the button for targets that are not
    // climbable first appears after 3 seconds.
    grappleTimer += Time::DeltaTime();
    RaycastHit hit;
    // The tests before the ray short-circuit it: without a camera, or at a vehicle, nothing is
    // cast and hit stays unfilled, so hit is read only when found is true.
    const bool found = camMain && !AtVehicle() && Physics::Raycast(camMain->ViewportPointToRay({0.5f, 0.5f, 0}), hit, grappleDistance,
                                                   whatToGrapple, QueryTriggerInteraction::Ignore);
    ShowButton(found ? &hit : nullptr);
    // The cooldown only gates the button, never the key.
    if (found && touch::TouchInput::GetKeyDown(grappleKey)) CanBeGrappled(hit);
    if (touch::TouchInput::GetKeyDown(unGrappleKey) && grapplingRope && grapplingRope->Grappling()) UnGrapple();
}

bool GrappleHook::AtVehicle() const {
    // The grapple key also gets the hero in and out: beside a door or seated, the vehicle has it.
    const auto* drive = GetComponent<DriveVehicleCharacter>();
    return drive && (drive->driveAbleVehicle || drive->IsInVehicle());
}

// In the tutorial the button is left as it stands, with one exception: a climbable wall that is
// too near hides it in every scene.
void GrappleHook::ShowButton(const RaycastHit* hit) const {
    const bool tutorial = InTutorial();
    if (!hit) {
        if (!tutorial) Show(btnGrapple, false);
        return;
    }
    if (hit->gameObject->CompareTag("FreeClimb")) {
        // Measured to the wall's pivot, not to the point aimed at.
        const float d = glm::distance(GetTransform().GetPosition(), hit->gameObject->GetTransform().GetPosition());
        // Strictly greater: with a minimum of 20, a wall at exactly 20 is not offered. The
        // cooldown plays no part for climbable walls.
        if (d > grappleMinDist) {
            if (!tutorial) Show(btnGrapple, true);
        } else {
            Show(btnGrapple, false);
        }
        return;
    }
    if (!tutorial) Show(btnGrapple, grappleTimer >= grappleCoolDown);
}

// The tag is read from the object that was hit, but the parts to strip or push are looked up on
// its root, since the collider may be a child. An object with none of the three tags gets the rope
// and the gun but no flight or pull.
void GrappleHook::CanBeGrappled(const RaycastHit& hit) {
    grappleTimer = 0;
    target = hit.point;
    GameObject& hitObject = *hit.gameObject;
    Transform& root = hitObject.GetTransform().GetRoot();
    targetTranform = &root;
    if (grapplingRope) grapplingRope->Grapple(grappleTip ? grappleTip->GetPosition() : GetTransform().GetPosition(), target);
    Show(grapplingGun, true);

    // Points from the object to the hero and keeps its full length, so a farther object is pulled
    // harder.
    const glm::vec3 dir = GetTransform().GetPosition() - hitObject.GetTransform().GetPosition();
    if (hitObject.CompareTag("FreeClimb")) {
        if (OnGrapple) OnGrapple->Invoke();
        if (freeClimb) freeClimb->ExitClimb();
        // Turned about the vertical only, so a turn cut short leaves the hero standing upright.
        const glm::vec3 at = GetTransform().GetPosition();
        tween::Tween::LookAt(GetTransform(), {target.x, at.y, target.z}, 0.5f);
        if (anim) anim->SetBool(Roping, true);
        if (vRopeFly) vRopeFly->PlayAction("RopeFly");
    } else if (hitObject.CompareTag("Vehicle")) {
        if (anim) anim->Play("PullCar");
        pulling = true;
        // This is ExplodeSceneObject's own method, not the one of the same name in this class.
        if (auto* explode = root.GetGameObject().GetComponent<ExplodeSceneObject>()) explode->DestroyVehicleComponents();
        if (auto* rb = root.GetGameObject().GetComponent<Rigidbody>()) ApplyForce(*rb, dir, 35);
        // One fuse per car, however often it is yanked.
        if (!root.GetGameObject().GetComponent<DamageCar>()) root.GetGameObject().AddComponent<DamageCar>();
    } else if (hitObject.CompareTag("Human")) {
        if (anim) anim->Play("PullCar");
        pulling = true;
        // A pedestrian grappled before has already lost its control, so a second grapple pulls the
        // body without killing it again.
        if (root.GetGameObject().GetComponent<vehicle::PedestrianControl>()) DestroyHumanComponents(&root.GetGameObject());
        for (Rigidbody* rb : root.GetGameObject().GetComponentsInChildren<Rigidbody>(true)) {
            rb->angularDrag = 0;
            rb->drag = 0;
            // A body held by FreezeBehaviour has every axis frozen; without this the force could
            // not move it.
            rb->constraints = RigidbodyConstraints::None;
            ApplyForce(*rb, dir, 45, 5);
        }
    }
}

// For a car 20 units away along x, dir is (20, 0, 0), v becomes (20, 10, 0) and a force of 35
// applies (700, 350, 0). The torque uses the same v, read in the car's own axes.
void GrappleHook::ApplyForce(Rigidbody& rb, const glm::vec3& dir, float force) {
    const glm::vec3 v = dir + glm::vec3(0, 10, 0);
    rb.AddForce(v * force, ForceMode::Force);
    rb.AddRelativeTorque(v * 5000.f, ForceMode::Force);
}

void GrappleHook::ApplyForce(Rigidbody& rb, const glm::vec3& dir, float force, float yForce) {
    // An equal mass makes every body part answer the same force alike, and clearing both
    // velocities keeps earlier motion out of the throw. With dir (10, 0, 0), force 45 and yForce
    // 5, the push is (450, 225, 0).
    rb.mass = 1;
    rb.SetVelocity(glm::vec3(0));
    rb.SetAngularVelocity(glm::vec3(0));
    const glm::vec3 v{dir.x, dir.y + yForce, dir.z};
    rb.AddForce(v * force, ForceMode::Force);
    rb.AddRelativeTorque(v * 2000.f, ForceMode::Force);
}

void GrappleHook::DestroyHumanComponents(GameObject* npc) {
    if (!npc) return;
    if (auto* control = npc->GetComponent<vehicle::PedestrianControl>()) {
        // Die is a call on the control, so it has to run before the control is destroyed.
        control->Die();
        sky::Destroy(control);
    }
    if (auto* character = npc->GetComponent<vehicle::PedestrianCharacter>()) sky::Destroy(character);
    if (auto* agent = npc->GetComponent<NavMeshAgent>()) sky::Destroy(agent);
}

void GrappleHook::DestroyVehicleComponents(GameObject* vehicle) {
    if (!vehicle) return;
    // A far car driving as a dummy gets its real body back before the pull.
    if (auto* ai = vehicle->GetComponent<vehicle::AIVehicle>()) ai->MakeFull();
    if (auto* car = vehicle->GetComponent<vehicle::CarController>()) sky::Destroy(car);
    if (auto* ai = vehicle->GetComponent<vehicle::AIVehicle>()) sky::Destroy(ai);
    if (auto* parts = vehicle->GetComponent<CarComponents>()) sky::Destroy(parts);
    // Without wheel colliders no suspension holds the body up, so it can tumble freely.
    for (WheelCollider* wheel : vehicle->GetComponentsInChildren<WheelCollider>(true))
        sky::Destroy(wheel);
}

void GrappleHook::UnGrapple() {
    if (vCam && vCam->IsActiveSelf()) vCam->SetActive(false);
    if (grapplingRope) {
        grapplingRope->UnGrapple();
        // UnGrapple on the rope only clears its flag; this call switches the line off. LateUpdate
        // skips a rope that is no longer grappling, so the line would otherwise stay visible.
        grapplingRope->UpdateGrapple();
    }
    if (anim) anim->SetBool(Roping, false);
    tween::Tween::KillAll(false);
    // Called directly, so gravity returns without relying on the stopped move's completion
    // callback. It does nothing when no flight is under way.
    EndFlight();
    if (OnUngrapple) OnUngrapple->Invoke();
}

void GrappleHook::TryClimb() {
    if (freeClimb) freeClimb->TryEnterClimb();
}

// The time comes from the distance, so the speed is constant: 30 units take 2 seconds. The goal is
// the point stored at the grapple and does not follow a moving object.
void GrappleHook::StartWarp() {
    Show(vCam, true);
    Transform& hero = GetTransform();
    const float duration = glm::distance(hero.GetPosition(), target) / 15.f;
    // The move carries the hero; gravity would only drag him below the rope meanwhile.
    if (body_ && !flying_) {
        // Saved only when no flight is under way. A second StartWarp in mid-flight would otherwise
        // store the false set by the first, and the hero would never get his gravity back.
        bodyUsedGravity_ = body_->useGravity;
        body_->useGravity = false;
        flying_ = true;
    }
    // Speed left from running or falling would add to the movement of the tween.
    if (body_) body_->SetVelocity(glm::vec3(0));
    tween::TweenOptions options;
    options.ease = Ease::Linear;
    // Holds a Ref rather than a bare this, so a hero removed in mid-flight is noticed when the
    // move completes.
    options.onComplete = [self = Ref<GrappleHook>(this)] {
        if (self) self->FinishGrapple();
    };
    tween::Tween::Move(hero, target, duration, std::move(options));
}

void GrappleHook::EndFlight() {
    if (!flying_) return;
    flying_ = false;
    if (body_) body_->useGravity = bodyUsedGravity_;
}

// The rope stays out after arrival. OnCollisionEnter needs that, as it starts the climb only while
// the rope is grappling.
void GrappleHook::FinishGrapple() {
    Log::Info("FinishGrapple");
    EndFlight();
    Show(vCam, false);
    Show(grapplingGun, false);
}

void GrappleHook::PullCarEnd() {
    if (grapplingRope) {
        grapplingRope->UnGrapple();
        grapplingRope->UpdateGrapple();
    }
    Show(grapplingGun, false);
    // Stops LateUpdate from moving the rope's end with the pulled object. Unlike UnGrapple, this
    // method leaves tweens and flight alone and does not invoke OnUngrapple.
    pulling = false;
}

void GrappleHook::LateUpdate() {
    if (!grapplingRope || !grapplingRope->Grappling()) return;
    // Refreshed each frame because the muzzle moves with the hero; without a configured tip the
    // hero's own position stands in.
    grapplingRope->UpdateStart(grappleTip ? grappleTip->GetPosition() : GetTransform().GetPosition());
    grapplingRope->UpdateGrapple();
    // A pulled object that is gone leaves the end where it was last.
    if (!pulling || !targetTranform) return;
    if (targetTranform->GetGameObject().CompareTag("Human")) {
        // A figure drawn without a skinned mesh is aimed at by its first renderer instead.
        const GameObject& figure = targetTranform->GetGameObject();
        const Renderer* body = figure.GetComponentInChildren<SkinnedMeshRenderer>();
        if (!body) body = figure.GetComponentInChildren<Renderer>();
        const glm::vec3 centre = body ? body->GetBounds().center : targetTranform->GetPosition();
        grapplingRope->UpdateEnd(centre + glm::vec3(0, 0.35f, 0));
    } else {
        grapplingRope->UpdateEnd(targetTranform->GetPosition());
    }
}

void GrappleHook::OnCollisionEnter(const Collision& collision) {
    // The tag may sit on the touched collider's object or on the object the collision reports; the
    // two can differ when a body has child colliders.
    const bool climbable = (collision.collider && collision.collider->GetGameObject().CompareTag("FreeClimb")) ||
                           (collision.gameObject && collision.gameObject->CompareTag("FreeClimb"));
    if (!climbable || !grapplingRope || !grapplingRope->Grappling()) return;
    // Comes before the climb so that the flight's tween is stopped and no longer drags the hero
    // once climbing takes over.
    UnGrapple();
    if (freeClimb) freeClimb->TryEnterClimb();
    // The wall is reached before the flight's own end: the gun goes as it would have then.
    Show(grapplingGun, false);
}

SKY_REGISTER(GrappleHook, sky::Component) {
    type.StaticReadOnly("Roping", +[] { return GrappleHook::Roping; })
        .Field("grappleKey", &GrappleHook::grappleKey)
        .Field("unGrappleKey", &GrappleHook::unGrappleKey)
        .Field("grapplingGun", &GrappleHook::grapplingGun)
        .Field("btnGrapple", &GrappleHook::btnGrapple)
        .Field("grapplingRope", &GrappleHook::grapplingRope)
        .Field("grappleTip", &GrappleHook::grappleTip)
        .Field("whatToGrapple", &GrappleHook::whatToGrapple)
        .Field("grappleMinDist", &GrappleHook::grappleMinDist)
        .Field("grappleDistance", &GrappleHook::grappleDistance)
        .Field("grappleCoolDown", &GrappleHook::grappleCoolDown)
        .Field("vCam", &GrappleHook::vCam)
        .Field("vRopeFly", &GrappleHook::vRopeFly)
        .Field("OnGrapple", &GrappleHook::OnGrapple)
        .Field("OnUngrapple", &GrappleHook::OnUngrapple)
        .Field("camMain", &GrappleHook::camMain)
        .Field("anim", &GrappleHook::anim)
        .Field("freeClimb", &GrappleHook::freeClimb)
        .Field("target", &GrappleHook::target)
        .Field("targetTranform", &GrappleHook::targetTranform)
        .Field("pulling", &GrappleHook::pulling)
        .Field("grappleTimer", &GrappleHook::grappleTimer)
        .Op("UnGrapple", &GrappleHook::UnGrapple)
        .Op("TryClimb", &GrappleHook::TryClimb)
        .Op("StartWarp", &GrappleHook::StartWarp)
        .Op("FinishGrapple", &GrappleHook::FinishGrapple)
        .Op("PullCarEnd", &GrappleHook::PullCarEnd)
        .Op("DestroyHumanComponents", &GrappleHook::DestroyHumanComponents)
        .Op("DestroyVehicleComponents", &GrappleHook::DestroyVehicleComponents);
}

}  // namespace sky::game
