#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/IFreezable.h"

namespace sky {
class Animator;
class AudioSource;
class NavMeshAgent;
class Template;
}  // namespace sky

namespace sky::game {

/// One attack of an enemy: the projectile, the push each copy gets, where copies appear and the
/// wait before the next attack.
struct EnemyProjectiles {
    Ref<Template> prefab;
    float speed = 0;
    std::vector<Ref<Transform>> spawnPoints;
    float attackDelay = 0;
};

/// Drives one enemy: idle pauses and walks to random navmesh points, a chase straight at the
/// hero once its detector reports him, attack volleys released by the attack animations'
/// `OnAttack` events, a hit reaction and death (with a sinking descent for hovering enemies).
/// States: 0 idle, 1 walking freely, 3 following the hero.
class AICharacterController final : public Component, public IFreezable {
public:
    // Configured.
    bool moveFreely = false;
    bool StayIdle = false;
    bool Aggressive = false;
    float walkTime = 4;
    float idleTime = 2;
    float MoveRadius = 75;
    float DetectRange = 50;
    float LostSightDistance = 75;
    float AgentOffset = 0;
    float AttackDistance = 0;
    float walkSpeed = 0;
    float runSpeed = 0;
    Ref<AudioClip> DeathSoundClip;
    Ref<AudioClip> HurtSound;
    std::vector<Ref<AudioClip>> RoboSounds;
    std::vector<EnemyProjectiles> Attacks;

    // Run-time.
    Ref<NavMeshAgent> agent;
    Ref<Animator> anim;
    Ref<AudioSource> AS;
    glm::vec3 destPos{0};
    int state = 0;
    float c_time = 0;
    float tempStoppingDist = 0;
    bool startMove = false;
    bool isEnemyDetected = false;
    bool leftCollider = false;
    Ref<Transform> Player;
    bool isFollowing = false;
    bool isAttacking = false;
    bool PlayerDied = false;
    bool FreezeAll = false;
    bool isDead = false;

    /// Clears the three locomotion bools, then 0 goes idle and 1 walks (only when moveFreely).
    void ChangeState(int x);
    /// Idle pause of idleTime (none when StayIdle), agent halted.
    void GoIdle();
    /// Walks to a reachable random mesh point for walkTime; a failed pick counts towards 10.
    void StartWalkingFreely();
    /// Chase entry: a chase sound, agent halted, state 3 at runSpeed.
    void StartFollowingPlayer();
    /// Faces the hero, fires the "Attack"x trigger and aims attack x's spawn points.
    void PrepareToAttack(int x);
    /// Sets FreezeAll.
    void FreezeState(bool freeze) override;
    /// The detector saw something tagged "Player": starts the chase unless frozen or already seen.
    void PassTransform(Transform* playerTransform);
    /// The detector lost the hero from its sphere.
    void ExitCollider(Transform* playerTransform);
    /// Release frame of attack x (an animation event): one projectile per spawn point.
    void OnAttack(int x);
    /// Ends aggression for good when the hero is dead, then waits attackDelay of attack x.
    void CanAttackAgain(int x);
    /// Hit reaction: hurt sound, "Enemy Hurt", trigger "Hit"; nothing once dead.
    void HurtEnemy();
    /// Death: sound, "Enemy Dead", stops, disables the detector, removed 5 s later.
    void Kill_Enemy() override;
    /// False only when the path from the agent to the target ends short of it.
    [[nodiscard]] bool IsDestinationReachable(const glm::vec3& TargetPos);
    /// A mesh point (area mask 1) near a random point within MoveRadius; the origin when none.
    [[nodiscard]] glm::vec3 RandomNavmeshLocation();

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    void Start() override;
    void Update() override;

private:
    /// Turns about the vertical axis only, towards the hero.
    void FacePlayer();
    /// Attack x exists; a bad index (a misconfigured animation event) is reported once.
    [[nodiscard]] bool HasAttack(int x, const char* call);
    void SetLocomotion(bool follow, bool walk, bool idle);
    void Trigger(int id);
    void StopAgent();

    bool reportedBadAttack_ = false;
};

}  // namespace sky::game
