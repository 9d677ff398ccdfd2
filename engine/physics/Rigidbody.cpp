/*
 * Ties a component to its Bullet body through a record the physics world keeps, found by the
 * handle in link_. OnEnable joins the world and OnDisable leaves it, saving the velocities that
 * the getters and setters use while there is no body. Calls that push the body go through Settled,
 * so that fields written just before take effect first; plain reads and move requests use Record
 * alone. MovePosition and MoveRotation only leave a request in the record when there is a body.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsMembership.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The link has no world until the body first joins one, and then there is nothing to release.
    if (link_.world) link_.world->GetMembership().ReleaseBody(link_);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().GetMembership().AddBody(*this, link_);
}

void Rigidbody::OnDisable() {
    // Without this check, velocities saved earlier could be overwritten for a body that is not
    // taking part.
    if (!IsInWorld()) return;
    // Both velocities are read before RemoveBody, while the getters can still take them from the
    // simulation.
    velocity_ = GetVelocity();
    angularVelocity_ = GetAngularVelocity();
    link_.world->GetMembership().RemoveBody(link_);
}

// Looked up afresh on each call instead of keeping a pointer. The result may be null, and a record
// may have no body, so callers check both.
BodyRecord* Rigidbody::Record() const {
    return link_.world ? link_.world->GetRecords().Bodies().Find(link_.handle) : nullptr;
}

// Callers rely on a non-null result having a body and test no further.
BodyRecord* Rigidbody::Settled() {
    BodyRecord* r = Record();
    if (!r || !r->body) return nullptr;
    link_.world->GetMembership().ApplySettings(*r);
    return r;
}

bool Rigidbody::IsInWorld() const {
    const BodyRecord* r = Record();
    return r && r->id != 0;
}

glm::vec3 Rigidbody::GetVelocity() const {
    const BodyRecord* r = Record();
    return r && r->body ? ToGlm(r->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    BodyRecord* r = Settled();
    if (!r) {
        velocity_ = velocity;
        return;
    }
    // For a kinematic body the value is dropped, not kept for later.
    if (isKinematic) return;
    // Bullet stores a set velocity as given, so the factor is applied here: (3, 4, 5) with factor
    // (1, 0, 1) becomes (3, 0, 5).
    r->body->setLinearVelocity(ToBt(velocity) * r->body->getLinearFactor());
    // A sleeping body is not moved by the step, so the new velocity would have no effect without
    // waking it.
    r->body->activate(true);
}

glm::vec3 Rigidbody::GetAngularVelocity() const {
    const BodyRecord* r = Record();
    return r && r->body ? ToGlm(r->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    BodyRecord* r = Settled();
    if (!r) {
        angularVelocity_ = velocity;
        return;
    }
    if (isKinematic) return;
    r->body->setAngularVelocity(ToBt(velocity) * r->body->getAngularFactor());
    r->body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    BodyRecord* r = Settled();
    if (!r || isKinematic) return;
    btRigidBody& body = *r->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            // Bullet applies the linear factor itself for forces and impulses. A force adds up
            // until the step; an impulse changes the velocity at once.
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplies by the mass, which Bullet divides out again: at mass 4 the inverse is
            // 0.25, so 2 becomes a force of 8 and accelerates the body by 2. This needs a mass
            // above zero.
            body.applyCentralForce(f / body.getInvMass());
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(f / body.getInvMass());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
    AddForce(GetRotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    BodyRecord* r = Settled();
    if (!r || isKinematic) return;
    btRigidBody& body = *r->body;
    // Bullet wants the point relative to the centre of mass, in world axes; the turn comes from
    // arm x force.
    const btVector3 arm = ToBt(position) - body.getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            // The mass scaling cancels only in the linear part; the turn still depends on the
            // inertia.
            body.applyForce(f / body.getInvMass(), arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(f / body.getInvMass(), arm);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    BodyRecord* r = Settled();
    if (!r || isKinematic) return;
    btRigidBody& body = *r->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        // Angular acceleration and velocity change ignore the inertia, as their linear forms ignore mass.
        case ForceMode::Acceleration:
            // applyTorque would bring in the inertia, so one step's worth is added to the spin
            // directly: 10 over a 0.02 s step adds 0.2 rad/s. Setting the spin skips Bullet's
            // angular factor, hence the multiplication.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    t * body.getAngularFactor() * Time::FixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    AddTorque(GetRotation() * torque, mode);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    BodyRecord* r = Record();
    if (!r || !r->body) {
        GetTransform().SetPosition(position);
        return;
    }
    // A second call before the request is taken replaces the first. Position and rotation have
    // separate flags, so either can be asked for alone.
    r->movePosition = position;
    r->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    BodyRecord* r = Record();
    if (!r || !r->body) {
        GetTransform().SetRotation(rotation);
        return;
    }
    // Callers may pass a quaternion that has drifted from unit length; the stored one is a pure
    // rotation.
    r->moveRotation = glm::normalize(rotation);
    r->hasMoveRotation = true;
}

glm::vec3 Rigidbody::GetPosition() const {
    const BodyRecord* r = Record();
    // Reads the simulated pose, so a MovePosition request still waiting does not show here.
    return r && r->body ? ToGlm(r->body->getWorldTransform().getOrigin()) : GetTransform().GetPosition();
}

glm::quat Rigidbody::GetRotation() const {
    const BodyRecord* r = Record();
    return r && r->body ? ToGlm(r->body->getWorldTransform().getRotation()) : GetTransform().GetRotation();
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    const BodyRecord* r = Record();
    if (!r || !r->body) return velocity_;
    // Linear velocity plus spin x arm: a spin of (0, 2, 0) at arm (3, 0, 0) adds (0, 0, -6).
    return ToGlm(r->body->getVelocityInLocalPoint(ToBt(worldPoint) - r->body->getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const {
    const BodyRecord* r = Record();
    return r && r->body && r->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (BodyRecord* r = Record(); r && r->body) r->body->activate(true);
}

void Rigidbody::Sleep() {
    BodyRecord* r = Record();
    if (!r || !r->body || isKinematic) return;
    // Both velocities are cleared so that the body does not carry on with its old motion when
    // woken.
    r->body->setLinearVelocity(btVector3(0, 0, 0));
    r->body->setAngularVelocity(btVector3(0, 0, 0));
    r->body->setActivationState(ISLAND_SLEEPING);
}

// The configured members are plain fields with no setter to run on a write; Settled pushes them
// later through ApplySettings. The velocities are read-only here and come from the getters, so
// they show the simulated values while there is a body.
SKY_REGISTER(Rigidbody, sky::Component) {
    type.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Field("contactStiffness", &Rigidbody::contactStiffness)
        .ReadOnly("velocity", &Rigidbody::GetVelocity)
        .ReadOnly("angularVelocity", &Rigidbody::GetAngularVelocity)
        .ReadOnly("sleeping", &Rigidbody::IsSleeping)
        .Op("WakeUp", &Rigidbody::WakeUp)
        .Op("Sleep", &Rigidbody::Sleep);
}

}  // namespace sky
