#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/QueryTree.h"
#include "engine/physics/RayShapeTest.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<PhysicsWorld>(ModuleOrder::kPhysics);

// What a Bullet object's user index says it is; its user pointer is then the Collider or Rigidbody.
constexpr int kColliderObject = 1;  // the own object of one static or trigger collider
constexpr int kBodyObject = 2;      // a rigidbody carrying its solid colliders
// Rays longer than this are cut: Bullet's tree walk loses precision on huge segments.
constexpr float kLongestQuery = 100000.f;
// Share of a moving broadphase leaf's half size it is stretched by in its direction of travel.
constexpr float kLeafPrediction = 0.3f;

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

int LayerOf(const GameObject& go) {
    const int layer = go.GetLayer();
    return LayerTable::IsValid(layer) ? layer : 0;
}

btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.GetTransform();
    return ToBt(t.TransformPoint(c.GetCenter()), t.GetRotation());
}

glm::vec3 Abs(const glm::vec3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

/// World pose of a transform; a root object's local values are its world values, read without
/// building its matrix.
void ReadPose(const Transform& t, glm::vec3& position, glm::quat& rotation) {
    if (!t.GetParent()) {
        position = t.GetLocalPosition();
        rotation = t.GetLocalRotation();
    } else {
        position = t.GetPosition();
        rotation = t.GetRotation();
    }
}

}  // namespace

/// Lets Bullet pair two objects only when the rules of bodies, triggers, layers and ignored pairs allow.
class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world_.ShouldPair(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const PhysicsWorld& world_;
};

/// Bullet's dispatcher, dropping contact points between colliders of compound bodies whose layers
/// or ignored pairs say they do not touch, before the solver sees them.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& world)
        : btCollisionDispatcher(configuration), world_(world) {
        setNearCallback(&Near);
    }

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!pair.m_algorithm || (!IsCompoundObject(o0) && !IsCompoundObject(o1))) return;
        auto& self = static_cast<Dispatcher&>(dispatcher);
        self.manifolds_.resize(0);
        pair.m_algorithm->getAllContactManifolds(self.manifolds_);
        for (int m = 0; m < self.manifolds_.size(); ++m) {
            btPersistentManifold& manifold = *self.manifolds_[m];
            for (int p = manifold.getNumContacts(); p-- > 0;) {
                const btManifoldPoint& pt = manifold.getContactPoint(p);
                const Collider* c0 = ColliderAt(*manifold.getBody0(), pt.m_index0);
                const Collider* c1 = ColliderAt(*manifold.getBody1(), pt.m_index1);
                if (c0 && c1 && !self.world_.ShouldTouch(*c0, *c1)) manifold.removeContactPoint(p);
            }
        }
    }

    const PhysicsWorld& world_;
    btManifoldArray manifolds_;
};

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsWorld::PhysicsWorld(const ModuleConfig& config) : contacts_(*this) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(configuration_.get(), *this);
    // A dynamic AABB tree suits a city of static boxes: static objects that never move cost
    // nothing per step. Rays walk the query tree instead, where triggers are kept apart.
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // Moving leaves reach ahead by a share of their size, so large ones (trigger spheres carried
    // by walking characters) look for new pairs every few dozen steps instead of every step.
    static_cast<btDbvtBroadphase&>(*broadphase_).setVelocityPrediction(kLeafPrediction);
    filter_ = std::make_unique<PairFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    queries_ = std::make_unique<QueryTree>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    world_->setGravity(ToBt(gravity_));
    // Static objects keep their boxes; the ones we move are updated by hand.
    world_->setForceUpdateAllAabbs(false);
    const std::filesystem::path file = config.contentDir / "layers.json";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) layers_.Load(file);
}

PhysicsWorld::~PhysicsWorld() {
    // Components leave before the runtime drops its modules; whatever is left is cut loose here.
    for (Collider* c : colliders_) {
        if (c->object_) world_->removeCollisionObject(c->object_.get());
        c->world_ = nullptr;
        c->id_ = 0;
    }
    for (Rigidbody* rb : bodies_) {
        if (rb->body_) world_->removeRigidBody(rb->body_.get());
        rb->world_ = nullptr;
        rb->id_ = 0;
    }
    for (WheelCollider* w : wheels_)
        w->world_ = nullptr;
    world_.reset();
    queries_.reset();
    solver_.reset();
    broadphase_.reset();
    filter_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

uint64_t PhysicsWorld::PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (Rigidbody* rb : bodies_) {
        if (rb->applied_.useGravity && !rb->applied_.isKinematic) rb->body_->setGravity(ToBt(gravity));
        rb->body_->activate(true);
    }
}

Collider* PhysicsWorld::ColliderAt(const btCollisionObject& object, int childIndex) {
    if (object.getUserIndex() == kColliderObject) return static_cast<Collider*>(object.getUserPointer());
    if (object.getUserIndex() != kBodyObject) return nullptr;
    const auto* rb = static_cast<const Rigidbody*>(object.getUserPointer());
    if (rb->children_.empty()) return nullptr;
    if (!rb->compound_) return rb->children_[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(rb->children_.size())) return nullptr;
    return rb->children_[static_cast<size_t>(childIndex)];
}

// ---------------------------------------------------------------------------------------------
// Pair rules

bool PhysicsWorld::ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
    struct Side {
        const Rigidbody* body = nullptr;   // the body that moves it
        const Collider* single = nullptr;  // set when the object is one collider
        bool trigger = false;
        bool dynamic = false;
        uint32_t layers = 0;
        uint32_t mask = 0;
    };
    auto sideOf = [this](const btCollisionObject& o) {
        Side s;
        if (o.getUserIndex() == kColliderObject) {
            const auto* c = static_cast<const Collider*>(o.getUserPointer());
            s.body = c->body_;
            s.single = c;
            s.trigger = c->isTrigger;
            s.layers = 1u << c->layer_;
            s.mask = layers_.GetCollisionMask(c->layer_);
        } else if (o.getUserIndex() == kBodyObject) {
            const auto* rb = static_cast<const Rigidbody*>(o.getUserPointer());
            s.body = rb;
            s.single = rb->compound_ || rb->children_.empty() ? nullptr : rb->children_[0];
            s.dynamic = !o.isStaticOrKinematicObject();
            s.layers = rb->layerBits_;
            s.mask = rb->collideMask_;
        }
        return s;
    };
    const Side sa = sideOf(a);
    const Side sb = sideOf(b);
    // Parts of one body never touch each other, and static things never touch static things.
    if (sa.body && sa.body == sb.body) return false;
    if (!sa.body && !sb.body) return false;
    // Solid pairs need a dynamic side: kinematic bodies pass through static and kinematic ones.
    if (!sa.trigger && !sb.trigger && !sa.dynamic && !sb.dynamic) return false;
    if ((sa.layers & sb.mask) == 0 || (sb.layers & sa.mask) == 0) return false;
    // Parts of compound bodies are filtered point by point in the dispatcher.
    if (sa.single && sb.single && !ignoredPairs_.empty() &&
        ignoredPairs_.count(PairKey(sa.single->id_, sb.single->id_)))
        return false;
    return true;
}

bool PhysicsWorld::IsCompoundObject(const btCollisionObject& o) {
    return o.getUserIndex() == kBodyObject && static_cast<const Rigidbody*>(o.getUserPointer())->compound_;
}

bool PhysicsWorld::ShouldTouch(const Collider& a, const Collider& b) const {
    if ((layers_.GetCollisionMask(a.layer_) & (1u << b.layer_)) == 0) return false;
    return ignoredPairs_.empty() || !ignoredPairs_.count(PairKey(a.id_, b.id_));
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return queriesHitTriggers_;
}

bool PhysicsWorld::QueryAccepts(const btCollisionObject& object, int layerMask, bool triggers) const {
    const auto mask = static_cast<uint32_t>(layerMask);
    if (object.getUserIndex() == kColliderObject) {
        const auto* c = static_cast<const Collider*>(object.getUserPointer());
        if (c->isTrigger && !triggers) return false;
        return (mask & (1u << c->layer_)) != 0;
    }
    if (object.getUserIndex() == kBodyObject)
        return (mask & static_cast<const Rigidbody*>(object.getUserPointer())->layerBits_) != 0;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Membership

Rigidbody* PhysicsWorld::FindBody(const Component& c) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->GetParent())
        for (const auto& component : t->GetGameObject().GetComponents())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get());
                rb && rb->id_ != 0 && rb->world_ == this)
                return rb;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.id_ != 0) return;
    c.world_ = this;
    c.id_ = nextId_++;
    const int layer = c.GetGameObject().GetLayer();
    if (!LayerTable::IsValid(layer))
        Log::Warning("{}: layer {} is not 0 to 31; its collider uses layer 0", c.GetGameObject().GetPath(),
                     layer);
    c.layer_ = LayerOf(c.GetGameObject());
    c.listIndex_ = static_cast<int32_t>(colliders_.size());
    colliders_.push_back(&c);
    Place(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.id_ == 0 || c.world_ != this) return;
    const uint32_t oldId = c.id_;
    GameObject* bodyObject = c.body_ ? &c.body_->GetGameObject() : nullptr;
    // Bodies resting on it must notice it is gone.
    WakeTouching(c);
    Unplace(c);
    c.shape_.reset();
    Collider* last = colliders_.back();
    colliders_[static_cast<size_t>(c.listIndex_)] = last;
    last->listIndex_ = c.listIndex_;
    colliders_.pop_back();
    c.listIndex_ = -1;
    if (c.ignoreCount_ > 0) {
        for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
            if ((*it >> 32) == oldId || (*it & 0xFFFFFFFFu) == oldId)
                it = ignoredPairs_.erase(it);
            else
                ++it;
        }
        c.ignoreCount_ = 0;
    }
    c.id_ = 0;
    contacts_.EndAll(c, oldId, bodyObject);
}

void PhysicsWorld::ReshapeCollider(Collider& c) {
    if (c.id_ == 0) return;
    WakeTouching(c);
    Unplace(c);
    c.shape_.reset();
    Place(c);
    WakeTouching(c);
}

void PhysicsWorld::BuildShape(Collider& c) {
    const glm::vec3 scale = c.GetTransform().GetLossyScale();
    const bool moving = c.body_ != nullptr;
    c.shape_ = c.BuildShape(Abs(scale), moving);
    c.builtCenter_ = c.center;
    c.builtTrigger_ = c.isTrigger;
    c.scale_ = scale;
    c.movingShape_ = moving;
}

void PhysicsWorld::Place(Collider& c) {
    Rigidbody* rb = FindBody(c);
    c.body_ = rb;
    if (!c.shape_ || c.movingShape_ != (rb != nullptr)) BuildShape(c);
    if (rb) {
        auto& carried = rb->carried_;
        carried.insert(std::upper_bound(carried.begin(), carried.end(), &c,
                                        [](const Collider* x, const Collider* y) { return x->id_ < y->id_; }),
                       &c);
    }
    if (!c.shape_) return;
    if (rb && !c.isTrigger) {
        RebuildBody(*rb);
        return;
    }
    PlaceOwnObject(c);
}

void PhysicsWorld::PlaceOwnObject(Collider& c) {
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    o.setUserIndex(kColliderObject);
    o.setUserPointer(&c);
    int flags = c.body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Solids of static colliders stop bodies; triggers only report.
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Triggers carried by a body move every step; static colliders rest until they are moved.
    o.forceActivationState(c.body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setWorldTransform(ColliderPose(c));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    c.placed_ = c.GetTransform().GetLocalToWorldMatrix();
    world_->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    queries_->Add(o, c.isTrigger);
}

void PhysicsWorld::Unplace(Collider& c) {
    Rigidbody* rb = c.body_;
    if (c.object_) {
        queries_->Remove(*c.object_);
        world_->removeCollisionObject(c.object_.get());
        c.object_.reset();
    }
    c.body_ = nullptr;
    c.childIndex_ = -1;
    if (!rb) return;
    auto& carried = rb->carried_;
    carried.erase(std::remove(carried.begin(), carried.end(), &c), carried.end());
    if (std::find(rb->children_.begin(), rb->children_.end(), &c) != rb->children_.end()) RebuildBody(*rb);
}

void PhysicsWorld::AddBodyObject(Rigidbody& rb) {
    world_->addRigidBody(rb.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    queries_->Add(*rb.body_, false);
}

void PhysicsWorld::RemoveBodyObject(Rigidbody& rb) {
    if (!rb.body_->getBroadphaseHandle()) return;
    queries_->Remove(*rb.body_);
    world_->removeRigidBody(rb.body_.get());
}

void PhysicsWorld::RefreshBody(Rigidbody& rb) {
    if (rb.body_->getBroadphaseHandle()) world_->refreshBroadphaseProxy(rb.body_.get());
    rb.body_->activate(true);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    RemoveBodyObject(rb);
    std::vector<Collider*>& children = rb.children_;
    for (Collider* c : children)
        c->childIndex_ = -1;
    children.clear();
    rb.layerBits_ = 0;
    rb.collideMask_ = 0;
    for (Collider* c : rb.carried_) {
        if (c->isTrigger || !c->shape_) continue;
        children.push_back(c);
        rb.layerBits_ |= 1u << c->layer_;
        rb.collideMask_ |= layers_.GetCollisionMask(c->layer_);
    }
    // The old compound goes once the body points at the new shape.
    std::unique_ptr<btCollisionShape> old = std::move(rb.compound_);
    const bool alone = children.size() == 1 && &children[0]->GetGameObject() == &rb.GetGameObject() &&
                       children[0]->GetCenter() == glm::vec3(0);
    if (children.empty()) {
        rb.body_->setCollisionShape(rb.empty_.get());
    } else if (alone) {
        children[0]->childIndex_ = 0;
        rb.body_->setCollisionShape(children[0]->shape_.get());
    } else {
        // Children keep the pose relative to the body they have now.
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
        const Transform& bodyT = rb.GetTransform();
        const glm::vec3 bodyPosition = bodyT.GetPosition();
        const glm::quat inverse = glm::inverse(bodyT.GetRotation());
        for (size_t i = 0; i < children.size(); ++i) {
            Collider& c = *children[i];
            const Transform& t = c.GetTransform();
            const glm::vec3 position = inverse * (t.TransformPoint(c.GetCenter()) - bodyPosition);
            const glm::quat rotation = glm::normalize(inverse * t.GetRotation());
            compound->addChildShape(ToBt(position, rotation), c.shape_.get());
            c.childIndex_ = static_cast<int32_t>(i);
        }
        rb.body_->setCollisionShape(compound.get());
        rb.compound_ = std::move(compound);
    }
    old.reset();
    rb.applied_.mass = -1;  // inertia follows the new shape
    rb.ApplySettings();
    AddBodyObject(rb);
    rb.body_->activate(true);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.id_ != 0) return;
    rb.world_ = this;
    rb.id_ = nextId_++;
    rb.listIndex_ = static_cast<int32_t>(bodies_.size());
    bodies_.push_back(&rb);
    rb.empty_ = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rb.empty_.get());
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserIndex(kBodyObject);
    rb.body_->setUserPointer(&rb);
    ReadPose(rb.GetTransform(), rb.syncedPosition_, rb.syncedRotation_);
    rb.body_->setWorldTransform(ToBt(rb.syncedPosition_, rb.syncedRotation_));
    rb.body_->setInterpolationWorldTransform(rb.body_->getWorldTransform());
    rb.applied_ = Rigidbody::Settings{};
    rb.ApplySettings();
    rb.body_->setLinearVelocity(ToBt(rb.velocity_) * rb.body_->getLinearFactor());
    rb.body_->setAngularVelocity(ToBt(rb.angularVelocity_) * rb.body_->getAngularFactor());
    AddBodyObject(rb);
    // Colliders below that were static, or carried by a body further up, now ride on this one.
    // A body enabled before its colliders (a pooled object coming back) has none of them yet.
    if (HasCollidersToCarry(rb.GetGameObject(), rb))
        for (Collider* c : rb.GetGameObject().GetComponentsInChildren<Collider>()) {
            if (c->id_ == 0 || c->world_ != this || c->body_ == &rb || FindBody(*c) != &rb) continue;
            Unplace(*c);
            Place(*c);
            WakeTouching(*c);
        }
    for (WheelCollider* w : rb.GetGameObject().GetComponentsInChildren<WheelCollider>()) {
        if (w->world_ != this || w->listIndex_ < 0 || FindBody(*w) != &rb) continue;
        if (w->body_) {
            auto& list = w->body_->wheels_;
            list.erase(std::remove(list.begin(), list.end(), w), list.end());
        }
        w->body_ = &rb;
        rb.wheels_.push_back(w);
    }
}

bool PhysicsWorld::HasCollidersToCarry(const GameObject& go, const Rigidbody& rb) const {
    if (!go.IsActiveInHierarchy()) return false;
    for (const auto& component : go.GetComponents())
        if (const auto* c = dynamic_cast<const Collider*>(component.get());
            c && c->id_ != 0 && c->world_ == this && c->body_ != &rb)
            return true;
    const Transform& t = go.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
        if (HasCollidersToCarry(t.GetChild(i).GetGameObject(), rb)) return true;
    return false;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.id_ == 0 || rb.world_ != this) return;
    rb.velocity_ = ToGlm(rb.body_->getLinearVelocity());
    rb.angularVelocity_ = ToGlm(rb.body_->getAngularVelocity());
    for (Collider* c : rb.children_)
        WakeTouching(*c);
    rb.id_ = 0;
    RemoveBodyObject(rb);
    Rigidbody* last = bodies_.back();
    bodies_[static_cast<size_t>(rb.listIndex_)] = last;
    last->listIndex_ = rb.listIndex_;
    bodies_.pop_back();
    rb.listIndex_ = -1;
    // Its colliders fall back to a body further up, or become static; the body is not rebuilt.
    // When the body's object is going inactive they leave the world a moment later themselves,
    // so they are only taken out; the body further up is woken as their leaving would.
    const bool leaving = !rb.GetGameObject().IsActiveInHierarchy();
    std::vector<Collider*>& carried = carriedScratch_;
    carried.assign(rb.carried_.begin(), rb.carried_.end());
    rb.carried_.clear();
    rb.children_.clear();
    for (Collider* c : carried) {
        Unplace(*c);
        if (!leaving) {
            Place(*c);
        } else if (Rigidbody* up = FindBody(*c)) {
            up->body_->activate(true);
        }
    }
    carried.clear();
    // Out of the world, the body is never found again for its own wheels.
    for (WheelCollider* w : rb.wheels_) {
        w->body_ = FindBody(*w);
        if (w->body_) w->body_->wheels_.push_back(w);
    }
    rb.wheels_.clear();
    rb.body_.reset();
    rb.compound_.reset();
    rb.empty_.reset();
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
    if (w.listIndex_ >= 0) return;
    w.world_ = this;
    w.listIndex_ = static_cast<int32_t>(wheels_.size());
    wheels_.push_back(&w);
    w.body_ = FindBody(w);
    if (w.body_) w.body_->wheels_.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    if (w.listIndex_ < 0 || w.world_ != this) return;
    WheelCollider* last = wheels_.back();
    wheels_[static_cast<size_t>(w.listIndex_)] = last;
    last->listIndex_ = w.listIndex_;
    wheels_.pop_back();
    w.listIndex_ = -1;
    if (w.body_) {
        auto& list = w.body_->wheels_;
        list.erase(std::remove(list.begin(), list.end(), &w), list.end());
        w.body_ = nullptr;
    }
    w.grounded_ = false;
}

void PhysicsWorld::WakeTouching(const Collider& c) {
    auto wake = [](const Collider& x) {
        if (x.body_ && x.body_->body_) x.body_->body_->activate(true);
    };
    wake(c);
    if (c.id_ != 0) contacts_.ForEachPartner(c.id_, wake);
}

// ---------------------------------------------------------------------------------------------
// Layers and ignored pairs

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!layers_.SetIgnored(a, b, ignore)) return;
    for (Rigidbody* rb : bodies_) {
        rb->collideMask_ = 0;
        for (const Collider* c : rb->children_)
            rb->collideMask_ |= layers_.GetCollisionMask(c->layer_);
    }
    // Pairs the table now forbids end; pairs it now allows are found again.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> ending;
    contacts_.ForEachPair([&](Collider& x, Collider& y) {
        if (!ShouldTouch(x, y)) ending.emplace_back(&x, &y);
    });
    for (Collider* c : colliders_) {
        if (c->layer_ != a && c->layer_ != b) continue;
        if (c->object_)
            world_->refreshBroadphaseProxy(c->object_.get());
        else if (c->body_ && c->childIndex_ >= 0)
            RefreshBody(*c->body_);
        WakeTouching(*c);
    }
    for (auto& [x, y] : ending)
        if (x && y) contacts_.EndPair(*x, *y);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    if (a.id_ == 0 || b.id_ == 0) {
        Log::Warning("IgnoreCollision: {} and {} must both be enabled colliders in the world",
                     a.GetGameObject().GetPath(), b.GetGameObject().GetPath());
        return;
    }
    const uint64_t key = PairKey(a.id_, b.id_);
    btCollisionObject* oa =
        a.object_ ? a.object_.get() : (a.body_ && a.childIndex_ >= 0 ? a.body_->body_.get() : nullptr);
    btCollisionObject* ob =
        b.object_ ? b.object_.get() : (b.body_ && b.childIndex_ >= 0 ? b.body_->body_.get() : nullptr);
    if (ignore) {
        if (!ignoredPairs_.insert(key).second) return;
        ++a.ignoreCount_;
        ++b.ignoreCount_;
        // Whole Bullet objects of one collider each lose their pair at once; parts of compound
        // bodies are filtered point by point.
        const bool whole = (a.object_ || (a.body_ && !a.body_->compound_)) &&
                           (b.object_ || (b.body_ && !b.body_->compound_));
        if (whole && oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), dispatcher_.get());
        contacts_.EndPair(a, b);
        return;
    }
    if (ignoredPairs_.erase(key) == 0) return;
    if (oa && oa->getBroadphaseHandle()) world_->refreshBroadphaseProxy(oa);
    WakeTouching(a);
    if (a.body_ && a.body_->body_) a.body_->body_->activate(true);
    if (b.body_ && b.body_->body_) b.body_->body_->activate(true);
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
    return a.id_ != 0 && b.id_ != 0 && ignoredPairs_.count(PairKey(a.id_, b.id_)) > 0;
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0)) return;
    const auto start = std::chrono::steady_clock::now();
    SyncBeforeStep(dt);
    SyncColliders();
    UpdateWheels(dt);
    const auto library = std::chrono::steady_clock::now();
    world_->stepSimulation(dt, 0, dt);
    const double libraryMicros = MicrosSince(library);
    SyncAfterStep();
    queries_->Refresh();
    contacts_.Collect(*dispatcher_);
    ++stepCount_;
    stats_.stepMicros = MicrosSince(start);
    stats_.libraryMicros = libraryMicros;
    stats_.bodies = static_cast<int>(bodies_.size());
    stats_.colliders = static_cast<int>(colliders_.size());
    stats_.contacts = contacts_.GetCount();
    // Callbacks come last: they may change anything above.
    contacts_.Deliver();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    for (Rigidbody* rb : bodies_) {
        rb->ApplySettings();
        btRigidBody& body = *rb->body_;
        glm::vec3 position;
        glm::quat rotation;
        ReadPose(rb->GetTransform(), position, rotation);
        const bool moved = position != rb->syncedPosition_ || rotation != rb->syncedRotation_;
        if (rb->applied_.isKinematic) {
            // Bullet works out the kinematic velocity from the old pose to the new one.
            const glm::vec3 target = rb->hasMovePosition_ ? rb->movePosition_ : position;
            const glm::quat turn = rb->hasMoveRotation_ ? rb->moveRotation_ : rotation;
            rb->preStepVelocity_ =
                dt > 0 ? (target - ToGlm(body.getWorldTransform().getOrigin())) / dt : glm::vec3(0);
            if (moved || rb->hasMovePosition_ || rb->hasMoveRotation_)
                body.setWorldTransform(ToBt(target, turn));
            if (moved) {
                rb->syncedPosition_ = position;
                rb->syncedRotation_ = rotation;
            }
            continue;
        }
        if (moved || rb->hasMovePosition_ || rb->hasMoveRotation_) {
            // Game code placed the body: it starts from there, keeping its velocity.
            const glm::vec3 p = rb->hasMovePosition_ ? rb->movePosition_ : position;
            const glm::quat q = rb->hasMoveRotation_ ? rb->moveRotation_ : rotation;
            body.setWorldTransform(ToBt(p, q));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.activate(true);
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            rb->syncedPosition_ = position;
            rb->syncedRotation_ = rotation;
        }
        rb->preStepVelocity_ = ToGlm(body.getLinearVelocity());
        rb->wasActive_ = body.isActive();
    }
}

void PhysicsWorld::SyncColliders() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        const GameObject& go = c.GetGameObject();
        const int layer = LayerOf(go);
        if (layer != c.layer_) {
            c.layer_ = layer;
            if (c.object_) {
                world_->refreshBroadphaseProxy(c.object_.get());
            } else if (c.body_ && c.childIndex_ >= 0) {
                RebuildBody(*c.body_);
            }
            WakeTouching(c);
        }
        if (c.FieldsChanged()) {
            ReshapeCollider(c);
            continue;
        }
        if (!c.object_) continue;
        const Transform& t = c.GetTransform();
        const glm::mat4& m = t.GetLocalToWorldMatrix();
        if (m == c.placed_) continue;
        if (t.GetLossyScale() != c.scale_) {
            ReshapeCollider(c);
            continue;
        }
        c.placed_ = m;
        c.object_->setWorldTransform(ColliderPose(c));
        if (!c.body_) {
            // A static collider that moves is computed against resting bodies from now on.
            c.object_->forceActivationState(ACTIVE_TAG);
            world_->updateSingleAabb(c.object_.get());
            WakeTouching(c);
        }
    }
}

void PhysicsWorld::UpdateWheels(float dt) {
    for (WheelCollider* w : wheels_) {
        int grounded = 0;
        if (w->body_)
            for (const WheelCollider* other : w->body_->wheels_)
                grounded += other->grounded_ ? 1 : 0;
        w->Simulate(*this, dt, std::max(grounded, 1));
    }
}

void PhysicsWorld::SyncAfterStep() {
    int awake = 0;
    for (Rigidbody* rb : bodies_) {
        btRigidBody& body = *rb->body_;
        Transform& t = rb->GetTransform();
        if (rb->applied_.isKinematic) {
            if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
                const btTransform& pose = body.getWorldTransform();
                t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
                rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
                ReadPose(t, rb->syncedPosition_, rb->syncedRotation_);
            }
            continue;
        }
        const bool active = body.isActive();
        awake += active ? 1 : 0;
        if (!active && !rb->wasActive_) continue;
        const btTransform& pose = body.getWorldTransform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        ReadPose(t, rb->syncedPosition_, rb->syncedRotation_);
    }
    stats_.awakeBodies = awake;
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

/// Ray results filtered per collider (compound bodies report the part they hit), found by walking
/// the world's query tree. Keeps the nearest hit, or with `all` the nearest hit of each collider.
class RayQuery final : public btCollisionWorld::RayResultCallback, public QueryTree::Visitor {
public:
    struct Found {
        Collider* collider = nullptr;
        float fraction = 1;
        glm::vec3 normal{0};
    };

    RayQuery(const PhysicsWorld& world, int layerMask, bool triggers, const Rigidbody* exclude,
             std::vector<Found>* all)
        : world_(world),
          mask_(static_cast<uint32_t>(layerMask)),
          triggers_(triggers),
          exclude_(exclude),
          all_(all) {
        // The default subsimplex cast can miss box faces by a centimetre or more.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    /// Tests the segment against every accepted object whose leaf it crosses.
    void Cast(const QueryTree& tree, const btVector3& from, const btVector3& to) {
        from_ = from;
        to_ = to;
        tree.Ray(from, to, triggers_, *this);
    }
    /// The nearest hit (without `all`), or nullptr.
    [[nodiscard]] const Found* GetNearest() const { return nearest_.collider ? &nearest_ : nullptr; }

    bool Visit(const btCollisionObject& object) override {
        // Nothing can come nearer than the start.
        if (m_closestHitFraction == btScalar(0)) return false;
        if (Accepts(object)) RayShapeTest::Run(from_, to_, object, *this);
        return true;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderAt(*r.m_collisionObject, part);
        if (!c || (mask_ & (1u << LayerIndex(*c))) == 0 || (c->IsTrigger() && !triggers_))
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const Found found{c, r.m_hitFraction, glm::normalize(ToGlm(n))};
        if (all_) {
            auto it =
                std::find_if(all_->begin(), all_->end(), [&](const Found& f) { return f.collider == c; });
            if (it == all_->end())
                all_->push_back(found);
            else if (found.fraction < it->fraction)
                *it = found;
            return m_closestHitFraction;
        }
        if (!nearest_.collider || found.fraction < nearest_.fraction) nearest_ = found;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    static int LayerIndex(const Collider& c) {
        const int layer = c.GetGameObject().GetLayer();
        return LayerTable::IsValid(layer) ? layer : 0;
    }

private:
    bool Accepts(const btCollisionObject& o) const {
        if (exclude_ &&
            ((o.getUserIndex() == kBodyObject && o.getUserPointer() == exclude_) ||
             (o.getUserIndex() == kColliderObject &&
              static_cast<const Collider*>(o.getUserPointer())->GetAttachedRigidbody() == exclude_)))
            return false;
        return world_.QueryAccepts(o, static_cast<int>(mask_), triggers_);
    }

    const PhysicsWorld& world_;
    uint32_t mask_;
    bool triggers_;
    const Rigidbody* exclude_;
    std::vector<Found>* all_;
    Found nearest_;
    btVector3 from_{0, 0, 0};
    btVector3 to_{0, 0, 0};
};

class SweepQuery final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepQuery(const PhysicsWorld& world, int layerMask, bool triggers)
        : world_(world), mask_(layerMask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world_.QueryAccepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                                   triggers_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderAt(*r.m_hitCollisionObject, part);
        if (!c || (static_cast<uint32_t>(mask_) & (1u << RayQuery::LayerIndex(*c))) == 0 ||
            (c->IsTrigger() && !triggers_) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        collider = c;
        normal = glm::normalize(ToGlm(n));
        point = ToGlm(r.m_hitPointLocal);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    Collider* collider = nullptr;
    glm::vec3 normal{0};
    glm::vec3 point{0};

private:
    const PhysicsWorld& world_;
    int mask_;
    bool triggers_;
};

class OverlapQuery final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapQuery(const PhysicsWorld& world, const btCollisionObject& probe, int layerMask, bool triggers,
                 std::vector<Collider*>& out)
        : world_(world), probe_(probe), mask_(layerMask), triggers_(triggers), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world_.QueryAccepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                                   triggers_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports near misses within its margins.
        if (point.getDistance() > 0) return 0;
        const bool firstIsProbe = w0->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        Collider* c = PhysicsWorld::ColliderAt(*other->getCollisionObject(), firstIsProbe ? index1 : index0);
        if (!c || (static_cast<uint32_t>(mask_) & (1u << RayQuery::LayerIndex(*c))) == 0 ||
            (c->IsTrigger() && !triggers_))
            return 0;
        out_.push_back(c);
        return 0;
    }

private:
    const PhysicsWorld& world_;
    const btCollisionObject& probe_;
    int mask_;
    bool triggers_;
    std::vector<Collider*>& out_;
};

/// Unit direction and usable length of a query, or false for a degenerate one.
bool QueryRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
              glm::vec3& unit, float& length) {
    if (layerMask == 0 || !(maxDistance > 0)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    const float l = glm::length(direction);
    if (!(l > 1e-6f) || !std::isfinite(l)) return false;
    unit = direction / l;
    length = std::min(maxDistance, kLongestQuery);
    return true;
}

void FillHit(const glm::vec3& point, const glm::vec3& normal, float distance, Collider& c, RaycastHit& hit) {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &c;
    hit.rigidbody = c.GetAttachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &c.GetTransform();
    hit.gameObject = &hit.transform->GetGameObject();
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) const {
    glm::vec3 unit;
    float length = 0;
    if (!QueryRay(origin, direction, maxDistance, layerMask, unit, length)) return false;
    RayQuery query(*this, layerMask, HitsTriggers(triggers), nullptr, nullptr);
    query.Cast(*queries_, ToBt(origin), ToBt(origin + unit * length));
    const RayQuery::Found* found = query.GetNearest();
    if (!found) return false;
    if (hit) {
        const float distance = found->fraction * length;
        FillHit(origin + unit * distance, found->normal, distance, *found->collider, *hit);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
    return hits;
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers,
                              std::vector<RaycastHit>& hits) const {
    hits.clear();
    glm::vec3 unit;
    float length = 0;
    if (!QueryRay(origin, direction, maxDistance, layerMask, unit, length)) return;
    // One scratch list for every query (physics runs on the main thread): it keeps its room.
    static std::vector<RayQuery::Found> found;
    found.clear();
    RayQuery query(*this, layerMask, HitsTriggers(triggers), nullptr, &found);
    query.Cast(*queries_, ToBt(origin), ToBt(origin + unit * length));
    std::sort(found.begin(), found.end(), [](const RayQuery::Found& a, const RayQuery::Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction
                                        : a.collider->GetPhysicsId() < b.collider->GetPhysicsId();
    });
    hits.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        const float distance = found[i].fraction * length;
        FillHit(origin + unit * distance, found[i].normal, distance, *found[i].collider, hits[i]);
    }
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                              RaycastHit* hit) const {
    glm::vec3 unit;
    float length = 0;
    if (!(radius > 0) || !QueryRay(origin, direction, maxDistance, layerMask, unit, length)) return false;
    btSphereShape sphere(radius);
    SweepQuery query(*this, layerMask, HitsTriggers(triggers));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
    world_->convexSweepTest(&sphere, from, to, query);
    if (!query.collider) return false;
    if (hit) FillHit(query.point, query.normal, query.m_closestHitFraction * length, *query.collider, *hit);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) const {
    std::vector<Collider*> out;
    if (!(radius > 0) || layerMask == 0 || !std::isfinite(radius) || !std::isfinite(center.x) ||
        !std::isfinite(center.y) || !std::isfinite(center.z))
        return out;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapQuery query(*this, probe, layerMask, HitsTriggers(triggers), out);
    world_->contactTest(&probe, query);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->GetPhysicsId() < b->GetPhysicsId(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool PhysicsWorld::CastWheelRay(const glm::vec3& origin, const glm::vec3& direction, float length, int layer,
                                const Rigidbody* exclude, RaycastHit& hit) const {
    const int mask = static_cast<int>(layers_.GetCollisionMask(LayerTable::IsValid(layer) ? layer : 0));
    RayQuery query(*this, mask, false, exclude, nullptr);
    query.Cast(*queries_, ToBt(origin), ToBt(origin + direction * length));
    const RayQuery::Found* found = query.GetNearest();
    if (!found) return false;
    const float distance = found->fraction * length;
    FillHit(origin + direction * distance, found->normal, distance, *found->collider, hit);
    return true;
}

float PhysicsWorld::EffectiveMass(const Rigidbody& rb, const glm::vec3& point,
                                  const glm::vec3& direction) const {
    if (!rb.body_) return 0;
    const btRigidBody& b = *rb.body_;
    const btScalar denominator = b.computeImpulseDenominator(ToBt(point), ToBt(direction));
    return denominator > SIMD_EPSILON ? 1.f / denominator : 0.f;
}

}  // namespace sky
