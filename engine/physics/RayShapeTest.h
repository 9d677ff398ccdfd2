#pragma once
// For the physics module's sources only (Bullet's headers are not visible to game code).
#include <btBulletCollisionCommon.h>

namespace sky {

/// A segment tested against one Bullet object for the world's ray queries: exact for boxes and
/// spheres (alone or as the parts of a compound shape), Bullet's own test for other shapes. Hits
/// reach the result callback as from Bullet's ray test: world normals, and the part index of a
/// compound in the shape info's triangle index. A segment that starts inside a shape misses it.
class RayShapeTest {
public:
    /// Tests the segment `from` to `to` against `object`.
    static void Run(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                    btCollisionWorld::RayResultCallback& result);

private:
    /// Fraction of the segment where it enters `shape` placed at `pose`, with the world normal
    /// there; false when it misses or the shape is not a box or sphere.
    static bool Exact(const btVector3& from, const btVector3& to, const btCollisionShape& shape,
                      const btTransform& pose, btScalar& fraction, btVector3& normal);
    /// True when Exact handles the shape.
    static bool IsExact(const btCollisionShape& shape);
};

}  // namespace sky
