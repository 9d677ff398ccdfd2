/*
 * Finds where a segment enters an object's shape and reports it to a Bullet ray callback. Run
 * picks the path: a lone box or sphere, or a compound of nothing else, goes through Exact, and
 * other shapes go to Bullet. Exact turns the segment into the shape's axes, has EnterBox or
 * EnterSphere solve for the entry, and turns the normal back. No state is kept between calls; the
 * callback's closest fraction decides whether an exact hit is reported.
 */
#include "engine/physics/RayShapeTest.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sky {
namespace {

/// Slab test in the box's own space: where the segment o + t d (t in [0, 1]) enters the box of half
/// extents h, and through which face.
bool EnterBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& normal) {
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar exit = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these two faces would divide by zero; it lies between them for its
        // whole length or misses.
        if (d[i] == btScalar(0)) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        const btScalar inverse = btScalar(1) / d[i];
        btScalar near = (-h[i] - o[i]) * inverse;
        btScalar far = (h[i] - o[i]) * inverse;
        // With o = -5, d = 10 and h = 1 the planes lie at 0.4 and 0.6, entering by the negative
        // face; a negative d swaps them.
        btScalar face = -1;
        if (near > far) {
            std::swap(near, far);
            face = 1;
        }
        // The segment is inside the box only once it is inside every slab, so the latest entry
        // gives the fraction and the face.
        if (near > enter) {
            enter = near;
            axis = i;
            side = face;
        }
        exit = std::min(exit, far);
        if (enter > exit) return false;
    }
    // Starting inside (or beyond the end) is no hit.
    if (axis < 0 || enter < 0 || enter > 1) return false;
    t = enter;
    normal.setZero();
    normal[axis] = side;
    return true;
}

/// Where the segment o + t d enters the sphere of radius r around the origin.
bool EnterSphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t, btVector3& normal) {
    // Half-b quadratic: o = (-5, 0, 0), d = (10, 0, 0), r = 1 give c = 24, b = -50, a = 100, disc
    // = 100, t = 0.4.
    const btScalar c = o.length2() - r * r;
    const btScalar b = o.dot(d);
    if (c < 0 || (c > 0 && b >= 0)) return false;
    const btScalar a = d.length2();
    const btScalar disc = b * b - a * c;
    if (disc < 0 || !(a > 0)) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    normal = (o + d * t).normalized();
    return true;
}

}  // namespace

bool RayShapeTest::IsExact(const btCollisionShape& shape) {
    // Keep in step with the switch in Exact: Run never hands a type accepted here to Bullet, so
    // one without a case there would go unhit.
    return shape.getShapeType() == BOX_SHAPE_PROXYTYPE || shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

bool RayShapeTest::Exact(const btVector3& from, const btVector3& to, const btCollisionShape& shape,
                         const btTransform& pose, btScalar& fraction, btVector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    // Into the shape's own space (the basis is a rotation).
    const btVector3 o = (from - pose.getOrigin()) * basis;
    // Not normalized, so t stays a fraction of the whole segment.
    const btVector3 d = (to - from) * basis;
    btVector3 local;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            if (!EnterBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), fraction,
                          local))
                return false;
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            if (!EnterSphere(o, d, static_cast<const btSphereShape&>(shape).getRadius(), fraction, local))
                return false;
            break;
        default:
            return false;
    }
    normal = basis * local;
    return true;
}

void RayShapeTest::Run(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                       btCollisionWorld::RayResultCallback& result) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    btScalar fraction = 1;
    btVector3 normal;
    if (IsExact(shape)) {
        if (Exact(from, to, shape, pose, fraction, normal) && fraction < result.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult hit(&object, nullptr, normal, fraction);
            result.addSingleResult(hit, true);
        }
        return;
    }
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        bool exact = true;
        // One other child, a nested compound included, sends the whole object to Bullet.
        for (int i = 0; i < compound.getNumChildShapes() && exact; ++i)
            exact = IsExact(*compound.getChildShape(i));
        if (exact) {
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                // The closest fraction is read again for each child, since a reported hit may have
                // lowered it.
                if (!Exact(from, to, *compound.getChildShape(i), pose * compound.getChildTransform(i),
                           fraction, normal) ||
                    !(fraction < result.m_closestHitFraction))
                    continue;
                btCollisionWorld::LocalShapeInfo part{-1, i};
                btCollisionWorld::LocalRayResult hit(&object, &part, normal, fraction);
                result.addSingleResult(hit, true);
            }
            return;
        }
    }
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object), &shape, pose,
                                    result);
}

}  // namespace sky
