/*
 * Picks an enemy to mark and moves its own object onto it. Refresh scans the site's direct
 * children and stores the choice in target_; LateUpdate copies that enemy's position each time it
 * runs and calls Refresh when the timer runs out or the target is no longer alive.
 */
#include "game/missions/KillTargetMarker.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "game/characters/AICharacterController.h"
#include "kits/character/HealthController.h"

namespace sky::game {
namespace {

// Inactive, untagged or already dying objects do not count. An enemy without a HealthController
// counts as alive, since nothing can report its death.
bool Alive(const GameObject& enemy) {
    if (!enemy.IsActiveInHierarchy() || enemy.IsDestroying() || !enemy.CompareTag("Enemy")) return false;
    const auto* health = enemy.GetComponent<character::HealthController>();
    return !health || !health->IsDead();
}

}  // namespace

void KillTargetMarker::Start() {
    // The finite check is needed besides the sign check: NaN or infinity would keep the countdown
    // from ever reaching zero.
    if (!std::isfinite(refreshTime) || refreshTime < 0) {
        Log::Error("{}: KillTargetMarker.refreshTime must be 0 or more seconds (got {}); using 0.25",
                   GetGameObject().GetPath(), refreshTime);
        refreshTime = 0.25f;
    }
    if (!site) site = GetTransform().GetParent();
    Refresh();
}

void KillTargetMarker::Refresh() {
    // Restarted before the early return, so a missing site or hero does not leave the timer
    // expired.
    refreshLeft_ = refreshTime;
    const GameObject* hero = GameObject::FindWithTag("Player");
    if (!site || !hero) return;
    const glm::vec3 from = hero->GetTransform().GetPosition();
    GameObject* best = nullptr;
    bool bestHovers = true;
    float bestDistance = 0;
    for (int i = 0; i < site->GetChildCount(); ++i) {
        GameObject& enemy = site->GetChild(i).GetGameObject();
        if (!Alive(enemy)) continue;
        const auto* ai = enemy.GetComponent<AICharacterController>();
        // An enemy without an AICharacterController is treated as a ground enemy. Given a hovering
        // enemy at 3, and ground enemies at 10 and 8, the one at 8 is chosen: ground beats
        // hovering whatever the distance, and distance decides within a kind.
        const bool hovers = ai && ai->AgentOffset > 0;
        const float d = glm::distance(enemy.GetTransform().GetPosition(), from);
        // Ground enemies first, then the nearest.
        if (best && ((hovers && !bestHovers) || (hovers == bestHovers && d >= bestDistance))) continue;
        best = &enemy;
        bestHovers = hovers;
        bestDistance = d;
    }
    // With no candidate the old target stays stored, and LateUpdate's Alive test decides whether
    // it is still followed.
    if (best) target_ = best;
}

void KillTargetMarker::LateUpdate() {
    refreshLeft_ -= Time::DeltaTime();
    const GameObject* target = target_.Get();
    if (refreshLeft_ <= 0 || !target || !Alive(*target)) Refresh();
    if (const GameObject* marked = target_.Get(); marked && Alive(*marked))
        GetTransform().SetPosition(marked->GetTransform().GetPosition());
}

SKY_REGISTER(KillTargetMarker, sky::Component) {
    type.Field("site", &KillTargetMarker::site)
        .Field("refreshTime", &KillTargetMarker::refreshTime)
        .Op("Refresh", &KillTargetMarker::Refresh);
}

}  // namespace sky::game
