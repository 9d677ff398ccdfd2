#pragma once
// For the physics module's sources only (Bullet's headers are not visible to game code).
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <vector>

class btCollisionObject;

namespace sky {

/// The world's Bullet objects in two bounding-volume trees, solids and triggers, for ray queries:
/// a ray that leaves triggers out never walks their volumes, however large and many they are.
/// Leaves follow the objects' broadphase boxes, brought up to date by Refresh. An added object's
/// user index 2 holds its place in the tree's list.
class QueryTree {
public:
    /// Receives the objects a ray meets.
    class Visitor {
    public:
        virtual ~Visitor() = default;
        /// One object whose leaf the ray crosses; returning false ends the walk.
        virtual bool Visit(const btCollisionObject& object) = 0;
    };

    QueryTree() = default;
    QueryTree(const QueryTree&) = delete;
    QueryTree& operator=(const QueryTree&) = delete;

    /// Adds an object that is in the Bullet world (it has a broadphase box).
    void Add(btCollisionObject& object, bool trigger);
    /// Takes an added object out; others are left alone.
    void Remove(btCollisionObject& object);
    /// Moves the leaves whose objects' broadphase boxes have left them.
    void Refresh();
    /// Visits the objects whose leaves the segment crosses: solids, then triggers when asked.
    void Ray(const btVector3& from, const btVector3& to, bool triggers, Visitor& visitor) const;
    [[nodiscard]] int GetCount() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        btCollisionObject* object = nullptr;
        btDbvtNode* leaf = nullptr;
        bool trigger = false;
    };

    btDbvt trees_[2];  // solids, triggers
    std::vector<Entry> entries_;
    mutable btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace sky
