#include "engine/physics/QueryTree.h"

#include <btBulletCollisionCommon.h>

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
    Append(moving ? moving_ : resting_, {&object, trees_[trigger ? 1 : 0].insert(box, &object), center, trigger},
           moving);
}

void QueryTree::Watch(const btCollisionObject& object) {
    std::vector<Entry>* list = nullptr;
    const Entry* entry = Find(object, list);
    if (!entry || list == &moving_) return;
    const Entry copy = *entry;
    Erase(resting_, static_cast<size_t>(entry - resting_.data()), false);
    Append(moving_, copy, true);
}

void QueryTree::Remove(btCollisionObject& object) {
    std::vector<Entry>* list = nullptr;
    const Entry* entry = Find(object, list);
    if (!entry) return;
    trees_[entry->trigger ? 1 : 0].remove(entry->leaf);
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
        trees_[entry.trigger ? 1 : 0].update(entry.leaf, box, ahead, kLeafMargin);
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
    for (int t = 0; t < (triggers ? 2 : 1) && visit.going; ++t)
        trees_[t].rayTestInternal(trees_[t].m_root, from, to, inverse, signs, length, zero, zero, stack_,
                                  visit);
}

}  // namespace sky
