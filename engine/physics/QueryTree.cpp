#include "engine/physics/QueryTree.h"

#include <btBulletCollisionCommon.h>

namespace sky {
namespace {
// Leaves are this much larger than their boxes, so slow movers are not reinserted every step.
constexpr btScalar kLeafMargin = 0.1f;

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

void QueryTree::Add(btCollisionObject& object, bool trigger) {
    btDbvtVolume box = BoxOf(object);
    box.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
    object.setUserIndex2(static_cast<int>(entries_.size()));
    entries_.push_back({&object, trees_[trigger ? 1 : 0].insert(box, &object), trigger});
}

void QueryTree::Remove(btCollisionObject& object) {
    const int index = object.getUserIndex2();
    if (index < 0 || index >= static_cast<int>(entries_.size()) ||
        entries_[static_cast<size_t>(index)].object != &object)
        return;
    Entry& entry = entries_[static_cast<size_t>(index)];
    trees_[entry.trigger ? 1 : 0].remove(entry.leaf);
    entry = entries_.back();
    entry.object->setUserIndex2(index);
    entries_.pop_back();
    object.setUserIndex2(-1);
}

void QueryTree::Refresh() {
    for (Entry& entry : entries_) {
        btDbvtVolume box = BoxOf(*entry.object);
        trees_[entry.trigger ? 1 : 0].update(entry.leaf, box, kLeafMargin);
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
