#include "engine/physics/QueryTree.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace sky {
namespace {
// Leaves are this much larger than their boxes, so slow movers are not reinserted every step.
constexpr btScalar kLeafMargin = 0.1f;
// A moving leaf also reaches this many of its object's last moves ahead, at most kFarthestAhead
// along each axis (a teleport is not a move to repeat).
constexpr btScalar kStepsAhead = 4;
constexpr btScalar kFarthestAhead = 4;

btDbvtVolume BoxOf(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
}

/// Hands the tree's leaves to the visitor until it asks to stop.
struct LeafVisit final : btDbvt::ICollide {
    explicit LeafVisit(QueryTree::Visitor& v) : visitor(v) {}
    void Process(const btDbvtNode* leaf) override {
        if (going) going = visitor.Visit(*static_cast<const btCollisionObject*>(leaf->data));
    }
    QueryTree::Visitor& visitor;
    bool going = true;
};
}  // namespace

void QueryTree::Append(std::vector<Entry>& list, const Entry& entry, bool moving) {
    entry.object->setUserIndex2(static_cast<int>(list.size()) * 2 + (moving ? 1 : 0));
    list.push_back(entry);
}

void QueryTree::Erase(std::vector<Entry>& list, size_t index, bool moving) {
    list[index] = list.back();
    list.pop_back();
    if (index < list.size()) list[index].object->setUserIndex2(static_cast<int>(index) * 2 + (moving ? 1 : 0));
}

QueryTree::Entry* QueryTree::Find(const btCollisionObject& object, std::vector<Entry>*& list) {
    const int code = object.getUserIndex2();
    if (code < 0) return nullptr;
    list = code % 2 ? &moving_ : &resting_;
    const auto index = static_cast<size_t>(code / 2);
    return index < list->size() && (*list)[index].object == &object ? &(*list)[index] : nullptr;
}

void QueryTree::Add(btCollisionObject& object, bool trigger, bool moving) {
    btDbvtVolume box = BoxOf(object);
    const btVector3 center = box.Center();
    box.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
    Append(moving ? moving_ : resting_, {&object, TreeOf(trigger, moving).insert(box, &object), center, trigger},
           moving);
}

void QueryTree::Watch(const btCollisionObject& object) {
    std::vector<Entry>* list = nullptr;
    const Entry* entry = Find(object, list);
    if (!entry || list == &moving_) return;
    Entry copy = *entry;
    Erase(resting_, static_cast<size_t>(entry - resting_.data()), false);
    // Moving leaves live apart, so the resting ones keep the tight tree they were built into.
    const btDbvtVolume box = copy.leaf->volume;
    TreeOf(copy.trigger, false).remove(copy.leaf);
    copy.leaf = TreeOf(copy.trigger, true).insert(box, copy.object);
    Append(moving_, copy, true);
}

void QueryTree::Remove(btCollisionObject& object) {
    std::vector<Entry>* list = nullptr;
    const Entry* entry = Find(object, list);
    if (!entry) return;
    TreeOf(entry->trigger, list == &moving_).remove(entry->leaf);
    Erase(*list, static_cast<size_t>(entry - list->data()), list == &moving_);
    object.setUserIndex2(-1);
}

void QueryTree::Refresh() {
    for (Entry& entry : moving_) {
        btDbvtVolume box = BoxOf(*entry.object);
        const btVector3 center = box.Center();
        btVector3 ahead = (center - entry.center) * kStepsAhead;
        for (int i = 0; i < 3; ++i)
            ahead[i] = btClamped(ahead[i], -kFarthestAhead, kFarthestAhead);
        entry.center = center;
        TreeOf(entry.trigger, true).update(entry.leaf, box, ahead, kLeafMargin);
    }
    for (btDbvt& tree : trees_)
        tree.optimizeIncremental(1);
}

void QueryTree::Ray(const btVector3& from, const btVector3& to, bool triggers, Visitor& visitor) const {
    // The walk Bullet's own broadphase ray test makes, over the trees asked for.
    const btVector3 along = to - from;
    const btScalar length = along.length();
    if (!(length > 0)) return;
    const btVector3 direction = along / length;
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
        signs[i] = inverse[i] < 0 ? 1u : 0u;
    }
    const btVector3 zero(0, 0, 0);
    LeafVisit visit(visitor);
    for (int t = 0; t < (triggers ? 4 : 2) && visit.going; ++t)
        trees_[t].rayTestInternal(trees_[t].m_root, from, to, inverse, signs, length, zero, zero, stack_,
                                  visit);
}

void QueryTree::Rays(const Segment* segments, int count, BatchVisitor& visitor) const {
    count = std::min(count, kBatchSize);
    for (int first = 0; first < count;) {
        // The next run of segments that lie within one small box together.
        btVector3 low = segments[first].from, high = segments[first].from;
        low.setMin(segments[first].to);
        high.setMax(segments[first].to);
        int end = first + 1;
        for (; end < count; ++end) {
            btVector3 l = low, h = high;
            l.setMin(segments[end].from);
            l.setMin(segments[end].to);
            h.setMax(segments[end].from);
            h.setMax(segments[end].to);
            const btVector3 size = h - l;
            if (size.x() > kNearby || size.y() > kNearby || size.z() > kNearby) break;
            low = l;
            high = h;
        }
        if (end - first == 1) {
            // A lone segment (a long one, or one far from the others) walks the tree as a ray.
            struct One final : Visitor {
                One(BatchVisitor& v, int r) : batch(v), ray(r) {}
                bool Visit(const btCollisionObject& object) override {
                    batch.Visit(object, ray);
                    return true;
                }
                BatchVisitor& batch;
                int ray;
            } one(visitor, first);
            Ray(segments[first].from, segments[first].to, segments[first].triggers, one);
        } else {
            RunNearby(segments, first, end, btDbvtVolume::FromMM(low, high), visitor);
        }
        first = end;
    }
}

void QueryTree::RunNearby(const Segment* segments, int first, int end, const btDbvtVolume& box,
                          BatchVisitor& visitor) const {
    // Each segment set up as Ray sets it up, so that it crosses exactly the leaves it would alone.
    struct Prepared {
        btVector3 from;
        btVector3 inverse;
        unsigned int signs[3];
        btScalar length;
        bool walks;
    };
    Prepared rays[kBatchSize];
    bool triggers = false;
    for (int r = first; r < end; ++r) {
        const Segment& s = segments[r];
        Prepared& p = rays[r - first];
        const btVector3 along = s.to - s.from;
        p.length = along.length();
        p.walks = p.length > 0;
        if (!p.walks) continue;
        const btVector3 direction = along / p.length;
        p.from = s.from;
        for (int i = 0; i < 3; ++i) {
            p.inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            p.signs[i] = p.inverse[i] < 0 ? 1u : 0u;
        }
        triggers = triggers || s.triggers;
    }
    // The whole run walks down to the leaves its box touches (every leaf lies inside its parents'
    // volumes, so no leaf a segment crosses is missed), and each segment is tried on those.
    for (int t = 0; t < (triggers ? 4 : 2); ++t) {
        if (!trees_[t].m_root) continue;
        nearbyStack_.clear();
        nearbyStack_.push_back(trees_[t].m_root);
        while (!nearbyStack_.empty()) {
            const btDbvtNode* node = nearbyStack_.back();
            nearbyStack_.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                nearbyStack_.push_back(node->childs[0]);
                nearbyStack_.push_back(node->childs[1]);
                continue;
            }
            const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
            const auto& object = *static_cast<const btCollisionObject*>(node->data);
            for (int r = first; r < end; ++r) {
                const Prepared& p = rays[r - first];
                btScalar enter = 1;
                if (p.walks && (t < 2 || segments[r].triggers) &&
                    btRayAabb2(p.from, p.inverse, p.signs, bounds, enter, 0, p.length))
                    visitor.Visit(object, r);
            }
        }
    }
}

}  // namespace sky
