#pragma once
// For the physics module's sources only (Bullet's headers are not visible to game code).
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <vector>

class btCollisionObject;

namespace sky {

/// The world's Bullet objects in bounding-volume trees for ray queries, solids apart from triggers
/// and resting objects apart from moving ones: a ray that leaves triggers out never walks their
/// volumes, however large and many they are, and the city's resting buildings keep a tight tree
/// that moving leaves, put back into their own tree every few steps, do not spoil.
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

    /// Receives the objects the rays of a batch meet.
    class BatchVisitor {
    public:
        virtual ~BatchVisitor() = default;
        /// One object whose leaf ray `ray` of the batch crosses.
        virtual void Visit(const btCollisionObject& object, int ray) = 0;
    };

    /// One segment of a batch, and whether it meets triggers too.
    struct Segment {
        btVector3 from{0, 0, 0};
        btVector3 to{0, 0, 0};
        bool triggers = false;
    };
    /// The most segments one Rays call takes.
    static constexpr int kBatchSize = 64;
    /// Segments that fit in a box this wide together share one walk of the tree.
    static constexpr btScalar kNearby = 8;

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
    /// Visits, for each of up to kBatchSize segments, the objects whose leaves it crosses, as Ray
    /// would one segment at a time. Each run of neighbouring segments that lie close together
    /// (the wheels of one car) walks the trees once, by the box around them, rather than once a
    /// segment; the segments are tried on the leaves in that box alone.
    void Rays(const Segment* segments, int count, BatchVisitor& visitor) const;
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
    /// The shared walk of segments `first` to `end` (past the last), inside `box`.
    void RunNearby(const Segment* segments, int first, int end, const btDbvtVolume& box,
                   BatchVisitor& visitor) const;
    /// Appends an entry to a list, noting its place in its object.
    static void Append(std::vector<Entry>& list, const Entry& entry, bool moving);
    /// Takes the entry at `index` off a list, the last one taking its place.
    static void Erase(std::vector<Entry>& list, size_t index, bool moving);

    /// The tree of solids or triggers, resting or moving.
    btDbvt& TreeOf(bool trigger, bool moving) { return trees_[(trigger ? 2 : 0) + (moving ? 1 : 0)]; }

    btDbvt trees_[4];  // resting solids, moving solids, resting triggers, moving triggers
    std::vector<Entry> resting_;
    std::vector<Entry> moving_;
    mutable btAlignedObjectArray<const btDbvtNode*> stack_;
    mutable std::vector<const btDbvtNode*> nearbyStack_;
};

}  // namespace sky
