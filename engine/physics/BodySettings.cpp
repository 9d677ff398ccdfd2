/*
 * Compares a rigidbody's fields with the copy last pushed and calls Bullet only for the groups
 * that differ. The copy starts with a mass and drags of -1, so a first Apply with ordinary values
 * pushes mass, flags and damping. Mass and flags go first, then damping, axis factors and contact
 * stiffness.
 */
#include "engine/physics/BodySettings.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BulletMath.h"

namespace sky {
namespace {
constexpr float kLightest = 1e-4f;
// Seconds: a soft contact's damping per unit of its stiffness.
constexpr float kSoftDamping = 0.1f;

/// Bullet's damping d keeps v * (1 - d)^dt each step; drag here keeps v / (1 + drag * dt).
float DampingFor(float drag, float dt) {
    // Written as negated tests so that NaN also ends in no damping.
    if (!(drag > 0) || !(dt > 0)) return 0;
    // With drag 1 and a step of 0.02, speed should shrink by 1 / 1.02 = 0.980 a step; raised to
    // the 50 steps of a second that is 0.371, so d is 0.629.
    return std::clamp(1.f - std::pow(1.f / (1.f + drag * dt), 1.f / dt), 0.f, 1.f);
}

btVector3 FrozenAxes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                     RigidbodyConstraints z) {
    // A factor of 0 freezes an axis and 1 leaves it free: freezing Y alone gives (1, 0, 1).
    return {HasConstraints(c, x) ? 0.f : 1.f, HasConstraints(c, y) ? 0.f : 1.f,
            HasConstraints(c, z) ? 0.f : 1.f};
}
}  // namespace

bool BodySettings::Apply(const Rigidbody& rb, btRigidBody& body, const glm::vec3& gravity) {
    const Fields now{rb.mass,       rb.drag,        rb.angularDrag, Time::FixedDeltaTime(),
                     rb.useGravity, rb.isKinematic, rb.constraints, rb.contactStiffness};
    if (now == applied_) return false;
    // The old copy tells which groups changed; its mass is still -1 on a first push, which makes
    // the result false.
    const Fields before = applied_;
    applied_ = now;
    if (now.mass != before.mass || now.isKinematic != before.isKinematic ||
        now.useGravity != before.useGravity)
        ApplyMassAndFlags(rb, body, gravity);
    if (now.drag != before.drag || now.angularDrag != before.angularDrag ||
        now.stepLength != before.stepLength)
        body.setDamping(DampingFor(rb.drag, now.stepLength), DampingFor(rb.angularDrag, now.stepLength));
    if (now.constraints != before.constraints || now.isKinematic != before.isKinematic) ApplyFactors(rb, body);
    if (now.contactStiffness != before.contactStiffness) ApplyContactStiffness(rb, body);
    // Kinematic and dynamic bodies pair with different things.
    return before.mass >= 0 && now.isKinematic != before.isKinematic;
}

void BodySettings::ApplyMassAndFlags(const Rigidbody& rb, btRigidBody& b, const glm::vec3& gravity) {
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps marks a body of zero mass as static. Writing the flags saved before it
        // takes that mark off again and leaves the body kinematic.
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
        // Bullet works out a kinematic body's velocity from its move since the interpolation
        // transform, so making the two equal starts it at rest.
        b.setInterpolationWorldTransform(b.getWorldTransform());
    } else {
        if (!(rb.mass > 0))
            Log::Warning("{}: rigidbody mass {} is not above zero; using {}", rb.GetName(), rb.mass, kLightest);
        const float m = rb.mass > 0 ? rb.mass : kLightest;
        btVector3 inertia(0, 0, 0);
        // If the shape yields no inertia, the fallback below applies: a mass of 6 then gets 1
        // about each axis.
        b.getCollisionShape()->calculateLocalInertia(m, inertia);
        // A body without colliders turns like a unit cube.
        if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (m / 6.f);
        b.setCollisionFlags(flags);
        b.setMassProps(m, inertia);
        // setMassProps changes only the local inertia; this brings the world-space tensor in line
        // with it.
        b.updateInertiaTensor();
        // The state is forced because Bullet's plain setter does not leave DISABLE_DEACTIVATION.
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
    // Bullet stores gravity as a force scaled by the mass, so this has to follow setMassProps. The
    // flag keeps the Bullet world from giving the body its own gravity when it is added.
    if (rb.useGravity && !rb.isKinematic) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(gravity));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

void BodySettings::ApplyContactStiffness(const Rigidbody& rb, btRigidBody& body) {
    // A stiffness of 1000 gets a damping of 100. The setter also raises the flag that the other
    // branch clears, which returns the body to ordinary contacts.
    if (rb.contactStiffness > 0 && std::isfinite(rb.contactStiffness)) {
        // Damped a tenth of a second's worth of the stiffness: the overlap eases out, not back.
        body.setContactStiffnessAndDamping(rb.contactStiffness, rb.contactStiffness * kSoftDamping);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_HAS_CONTACT_STIFFNESS_DAMPING);
    }
}

void BodySettings::ApplyFactors(const Rigidbody& rb, btRigidBody& body) {
    using C = RigidbodyConstraints;
    const btVector3 linear =
        FrozenAxes(rb.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    const btVector3 angular =
        FrozenAxes(rb.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // The factors only filter later impulses and forces, so speed already present along a newly
    // frozen axis must be removed here.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
}

}  // namespace sky
