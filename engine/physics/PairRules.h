#pragma once
// For the physics module's sources only.
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "engine/physics/LayerTable.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btOverlapFilterCallback;

namespace sky {

struct ColliderRecord;

/// Which pairs of colliders may touch: bodies against static things, triggers against anything,
/// the layers' collision matrix (ignored layer pairs, collidesOnlyWith) and pairs ignored one by
/// one. Bullet asks it through the pair filter and the dispatcher it makes.
class PairRules {
public:
    PairRules();
    ~PairRules();
    PairRules(const PairRules&) = delete;
    PairRules& operator=(const PairRules&) = delete;

    /// Layer names and the collision matrix.
    [[nodiscard]] LayerTable& GetLayers() { return layers_; }
    [[nodiscard]] const LayerTable& GetLayers() const { return layers_; }

    /// Whether Bullet may pair two of the world's objects: the rules of bodies, triggers, layers
    /// and ignored pairs of whole objects (parts of compound bodies are checked with ShouldTouch).
    [[nodiscard]] bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;
    /// Whether two colliders in the world may touch by their layers and ignored pairs.
    [[nodiscard]] bool ShouldTouch(const ColliderRecord& a, const ColliderRecord& b) const;

    /// Ignores the pair of colliders with these ids; false when it was ignored already.
    bool Ignore(uint32_t a, uint32_t b);
    /// Allows the pair again; false when it was not ignored.
    bool Allow(uint32_t a, uint32_t b);
    [[nodiscard]] bool IsIgnored(uint32_t a, uint32_t b) const;
    /// Drops the ignored pairs of a collider that has left the world.
    void Forget(uint32_t id);

    /// The overlap filter Bullet's broadphase asks, answering with ShouldPair.
    [[nodiscard]] std::unique_ptr<btOverlapFilterCallback> MakeFilter() const;
    /// A dispatcher that drops contact points between parts of compound bodies that may not touch,
    /// before the solver sees them.
    [[nodiscard]] std::unique_ptr<btCollisionDispatcher> MakeDispatcher(
        btCollisionConfiguration& configuration) const;

    /// One key for a pair of ids, the same either way round.
    [[nodiscard]] static uint64_t PairKey(uint32_t a, uint32_t b) {
        return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
    }

private:
    LayerTable layers_;
    std::unordered_set<uint64_t> ignoredPairs_;
};

}  // namespace sky
