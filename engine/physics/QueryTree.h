#pragma once
// For the physics module's sources only (Bullet's headers are not visible to game code).
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <vector>

class btCollisionObject;

namespace sky {

/// The world's Bullet objects in two bounding-volume trees, solids and triggers, for ray queries:
/// a ray that leaves triggers out never walks their volumes, however large and many they are.
/// Leaves follow the objects' broadphase boxes, brought up to date by Refresh for the objects that
/// can move (added as moving, or watched since); a moving leaf reaches ahead along its object's
/// last move, so it is put back into the tree every few steps rather than every step. Resting and
/// moving objects are listed apart, so a refresh never walks the resting ones; an added object's
/// user index 2 holds its place in its list.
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

    /// Adds an object that is in the Bullet world (it has a broadphase box); `moving` when its box
    /// may change from step to step.
    void Add(btCollisionObject& object, bool trigger, bool moving);
    /// Follows the box of an added object that was added resting, from now on.
    void Watch(const btCollisionObject& object);
    /// Takes an added object out; others are left alone.
    void Remove(btCollisionObject& object);
    /// Moves the leaves whose objects' broadphase boxes have left them.
    void Refresh();
    /// Visits the objects whose leaves the segment crosses: solids, then triggers when asked.
    void Ray(const btVector3& from, const btVector3& to, bool triggers, Visitor& visitor) const;
    /// How many objects the tree holds.
    [[nodiscard]] int GetCount() const { return static_cast<int>(resting_.size() + moving_.size()); }

private:
    struct Entry {
        btCollisionObject* object = nullptr;
        btDbvtNode* leaf = nullptr;
        btVector3 center{0, 0, 0};  // of the box at the last refresh
        bool trigger = false;
    };

    /// The entry of an added object, or nullptr; `list` is the list it is on.
    [[nodiscard]] Entry* Find(const btCollisionObject& object, std::vector<Entry>*& list);
    /// Appends an entry to a list, noting its place in its object.
    static void Append(std::vector<Entry>& list, const Entry& entry, bool moving);
    /// Takes the entry at `index` off a list, the last one taking its place.
    static void Erase(std::vector<Entry>& list, size_t index, bool moving);

    btDbvt trees_[2];  // solids, triggers
    std::vector<Entry> resting_;
    std::vector<Entry> moving_;
    mutable btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace sky
