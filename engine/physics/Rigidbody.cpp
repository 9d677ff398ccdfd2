#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/foundation/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/Register.h"

namespace sky {
namespace {
constexpr float kLightest = 1e-4f;

/// Bullet's damping d keeps v * (1 - d)^dt each step; drag here keeps v / (1 + drag * dt).
float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    return std::clamp(1.f - std::pow(1.f / (1.f + drag * dt), 1.f / dt), 0.f, 1.f);
}

btVector3 FrozenAxes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                     RigidbodyConstraints z) {
    return {HasConstraints(c, x) ? 0.f : 1.f, HasConstraints(c, y) ? 0.f : 1.f,
            HasConstraints(c, z) ? 0.f : 1.f};
}
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::ApplySettings() {
    if (!body_) return;
    Settings now{mass, drag, angularDrag, Time::FixedDeltaTime(), useGravity, isKinematic, constraints};
    if (now == applied_) return;
    const Settings before = applied_;
    applied_ = now;
    if (now.mass != before.mass || now.isKinematic != before.isKinematic ||
        now.useGravity != before.useGravity)
        ApplyMassAndFlags();
    if (now.drag != before.drag || now.angularDrag != before.angularDrag ||
        now.stepLength != before.stepLength)
        body_->setDamping(DampingFor(drag, now.stepLength), DampingFor(angularDrag, now.stepLength));
    if (now.constraints != before.constraints || now.isKinematic != before.isKinematic) ApplyFactors();
    // Kinematic and dynamic bodies pair with different things.
    if (before.mass >= 0 && now.isKinematic != before.isKinematic && world_) world_->RefreshBody(*this);
}

void Rigidbody::ApplyMassAndFlags() {
    btRigidBody& b = *body_;
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (isKinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
        b.setInterpolationWorldTransform(b.getWorldTransform());
    } else {
        if (!(mass > 0))
            Log::Warning("{}: rigidbody mass {} is not above zero; using {}", GetName(), mass, kLightest);
        const float m = mass > 0 ? mass : kLightest;
        btVector3 inertia(0, 0, 0);
        b.getCollisionShape()->calculateLocalInertia(m, inertia);
        // A body without colliders turns like a unit cube.
        if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (m / 6.f);
        b.setCollisionFlags(flags);
        b.setMassProps(m, inertia);
        b.updateInertiaTensor();
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
    if (useGravity && !isKinematic) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(world_ ? world_->GetGravity() : glm::vec3(0, -9.81f, 0)));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplyFactors() {
    using C = RigidbodyConstraints;
    const btVector3 linear =
        FrozenAxes(constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    const btVector3 angular =
        FrozenAxes(constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    body_->setLinearFactor(linear);
    body_->setAngularFactor(angular);
    body_->setLinearVelocity(body_->getLinearVelocity() * linear);
    body_->setAngularVelocity(body_->getAngularVelocity() * angular);
}

glm::vec3 Rigidbody::GetVelocity() const {
    return body_ ? ToGlm(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (!body_) {
        velocity_ = velocity;
        return;
    }
    ApplySettings();
    if (isKinematic) return;
    body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::GetAngularVelocity() const {
    return body_ ? ToGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (!body_) {
        angularVelocity_ = velocity;
        return;
    }
    ApplySettings();
    if (isKinematic) return;
    body_->setAngularVelocity(ToBt(velocity) * body_->getAngularFactor());
    body_->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!body_) return;
    ApplySettings();
    if (isKinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f / body_->getInvMass());
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f / body_->getInvMass());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
    AddForce(GetRotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    if (!body_) return;
    ApplySettings();
    if (isKinematic) return;
    const btVector3 arm = ToBt(position) - body_->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f / body_->getInvMass(), arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f / body_->getInvMass(), arm);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!body_) return;
    ApplySettings();
    if (isKinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        // Angular acceleration and velocity change ignore the inertia, as their linear forms ignore mass.
        case ForceMode::Acceleration:
            body_->setAngularVelocity(body_->getAngularVelocity() +
                                      t * body_->getAngularFactor() * Time::FixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    AddTorque(GetRotation() * torque, mode);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!body_) {
        GetTransform().SetPosition(position);
        return;
    }
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (!body_) {
        GetTransform().SetRotation(rotation);
        return;
    }
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = true;
}

glm::vec3 Rigidbody::GetPosition() const {
    return body_ ? ToGlm(body_->getWorldTransform().getOrigin()) : GetTransform().GetPosition();
}

glm::quat Rigidbody::GetRotation() const {
    return body_ ? ToGlm(body_->getWorldTransform().getRotation()) : GetTransform().GetRotation();
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (!body_) return velocity_;
    return ToGlm(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

SKY_REGISTER(Rigidbody, sky::Component) {
    type.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .ReadOnly("velocity", &Rigidbody::GetVelocity)
        .ReadOnly("angularVelocity", &Rigidbody::GetAngularVelocity)
        .ReadOnly("sleeping", &Rigidbody::IsSleeping)
        .Op("WakeUp", &Rigidbody::WakeUp)
        .Op("Sleep", &Rigidbody::Sleep);
}

}  // namespace sky
