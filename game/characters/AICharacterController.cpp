/*
 * Runs one enemy's idle, walk, chase, attack and death behaviour as a small state machine stepped
 * once a frame. Update counts the shared timer c_time down; its end closes an idle pause or a
 * walk, or frees the next attack. PassTransform starts a chase at once, while ExitCollider only
 * sets a flag that Update weighs against distance. An attack has two halves: PrepareToAttack aims
 * and fires the animation trigger, then OnAttack releases the projectiles and restarts the wait.
 * Start looks up the agent, animator and audio source, and the methods skip whichever of them is
 * null.
 */
#include "game/characters/AICharacterController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "game/characters/EnemyDetector.h"
#include "game/characters/ProjectilePool.h"
#include "game/core/DestroySceneObject.h"
#include "kits/character/ThirdPersonController.h"

namespace sky::game {
namespace {

// Hashed at compile time, so later calls pass plain ints. The strings must match the animator's
// parameters: the first three are set as bools, the last two as triggers.
constexpr int kIdle = Animator::StringToHash("Idle");
constexpr int kWalk = Animator::StringToHash("Walk");
constexpr int kFollow = Animator::StringToHash("Follow");
constexpr int kHit = Animator::StringToHash("Hit");
constexpr int kDead = Animator::StringToHash("Dead");
/// Walks end early this near their destination (aggressive characters only).
constexpr float kArrivalDistance = 10;
/// Failed destination picks in a row before a fresh idle pause.
constexpr float kMaxFailedPicks = 10;
/// Units per second a dead hovering character sinks.
constexpr float kSinkSpeed = 10;
// Counted from the frame a sinking body's offset reaches 0. A body hovering 10 units up lands
// after about 1 s and goes at about 3.5 s, ahead of the 5 s that Kill_Enemy asks for.
constexpr float kRemoveAfterLanding = 2.5f;
constexpr float kRemoveAfterDeath = 5;

/// Id of the trigger "Attack" followed by the decimal digits of x, built without the heap.
int AttackTrigger(int x) {
    // Six letters plus at most 11 characters for a 32-bit int make 17, so the 24 bytes cannot run
    // out. For x = 2 the hashed text is "Attack2"; its length comes from `end`, so no terminator
    // is needed.
    char name[24] = "Attack";
    constexpr size_t prefix = 6;
    const auto end = std::to_chars(name + prefix, name + sizeof(name), x).ptr;
    return Animator::StringToHash(std::string_view(name, static_cast<size_t>(end - name)));
}

}  // namespace

void AICharacterController::Validate(LoadContext& ctx) {
    // Made in code such a character chases the hero and stands by him without attacking.
    if (Aggressive && Attacks.empty()) ctx.FailAt("Attacks", "an Aggressive character needs at least one attack");
}

void AICharacterController::Start() {
    agent = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
    AS = GetComponent<AudioSource>();
    // An AgentOffset of 0 or less means "not configured" and leaves the agent's own offset in
    // place.
    if (AgentOffset > 0 && agent && agent->baseOffset != AgentOffset) agent->baseOffset = AgentOffset;
    // Physics steps come before the first frame's Start here, so the detector may already have
    // reported the hero: then the chase starts now that the agent and animator are known.
    if (isEnemyDetected)
        StartFollowingPlayer();
    else
        ChangeState(0);
}

// Writes all three bools on every call, so an old one cannot stay set beside the new one. Callers
// pass at most one true; all false leaves the pose to the attack, hit and death triggers.
void AICharacterController::SetLocomotion(bool follow, bool walk, bool idle) {
    if (!anim) return;
    anim->SetBool(kFollow, follow);
    anim->SetBool(kWalk, walk);
    anim->SetBool(kIdle, idle);
}

void AICharacterController::Trigger(int id) {
    if (anim) anim->SetTrigger(id);
}

void AICharacterController::StopAgent() {
    if (agent) agent->isStopped = true;
}

// The clear comes first because GoIdle and StartWalkingFreely each set only their own bool. With x
// = 1 and moveFreely off, only the clear happens: state and c_time stay as they were.
void AICharacterController::ChangeState(int x) {
    SetLocomotion(false, false, false);
    if (x == 0)
        GoIdle();
    else if (x == 1 && moveFreely)
        StartWalkingFreely();
}

void AICharacterController::GoIdle() {
    startMove = false;
    // With StayIdle the timer is left alone, since Update then skips the step that would end the
    // pause.
    if (!StayIdle) c_time = idleTime;
    state = 0;
    if (agent) {
        agent->speed = 0;
        agent->isStopped = true;
    }
    if (anim) anim->SetBool(kIdle, true);
}

void AICharacterController::StartWalkingFreely() {
    destPos = RandomNavmeshLocation();
    if (IsDestinationReachable(destPos)) {
        c_time = walkTime;
        state = 1;
        // Arms the arrival check in Update, which can end the walk before walkTime has passed.
        startMove = true;
        if (anim) anim->SetBool(kWalk, true);
        if (agent) {
            agent->isStopped = false;
            agent->speed = walkSpeed;
            agent->SetDestination(destPos);
        }
        return;
    }
    // state 0 with the timer run out: the next frame's timer step tries another point.
    tempStoppingDist += 1;
    // One pick is made per frame while state is 0 and the timer is out. The tenth failure (9 + 1
    // >= 10) resets the count and starts a new idleTime pause, so an enemy with nowhere to go does
    // not search for a path every frame.
    if (tempStoppingDist >= kMaxFailedPicks) {
        tempStoppingDist = 0;
        ChangeState(0);
    }
}

glm::vec3 AICharacterController::RandomNavmeshLocation() {
    // MoveRadius bounds both the random offset and the mesh search around it, so with 75 the
    // chosen point can lie up to 150 units away.
    const glm::vec3 candidate = Random::InsideUnitSphere() * MoveRadius + GetTransform().GetPosition();
    NavMeshHit hit;
    if (NavMesh::SamplePosition(candidate, MoveRadius, 1, hit)) return hit.position;
    return glm::vec3(0);
}

bool AICharacterController::IsDestinationReachable(const glm::vec3& TargetPos) {
    glm::vec3 from = GetTransform().GetPosition();
    int areas = NavMesh::kAllAreas;
    if (agent) {
        // baseOffset lifts the body above the mesh, so the path has to start below it: at height
        // 12 with an offset of 10 it starts at 2.
        from.y -= agent->baseOffset;
        areas = agent->areaMask;
    }
    // One path storage for every character (all on the main thread): its corners keep their room.
    static NavMeshPath path;
    NavMesh::CalculatePath(from, TargetPos, areas, path);
    // An invalid path (no mesh under the character) counts as reachable, as a complete one.
    return path.status != NavMeshPathStatus::PathPartial;
}

void AICharacterController::StartFollowingPlayer() {
    if (AS && !RoboSounds.empty()) {
        // Range leaves out its upper bound here; otherwise pick could be one past the last sound.
        const int pick = Random::Range(0, static_cast<int>(RoboSounds.size()));
        AudioClip* clip = RoboSounds[static_cast<size_t>(pick)].Get();
        if (clip && !AS->IsPlaying()) AS->PlayOneShot(clip);
    }
    // Update clears isAttacking only while the hero is detected, so an attack cut short by losing
    // him is still marked when the next chase begins. Without this reset that chase could never
    // attack.
    isAttacking = false;
    isFollowing = true;
    c_time = 0;
    // The agent stays halted for the whole chase because Update moves the transform itself; a
    // running agent would steer against it.
    StopAgent();
    state = 3;
    if (agent) agent->speed = runSpeed;
    // Records where the hero was at this moment only. The chase steers by his live position in
    // Update.
    if (Player) destPos = Player->GetPosition();
    SetLocomotion(true, false, false);
}

void AICharacterController::FreezeState(bool freeze) {
    FreezeAll = freeze;
}

// The isEnemyDetected test makes repeated reports harmless. A report turned down while frozen is
// not remembered, so the chase needs a new one after the freeze ends.
void AICharacterController::PassTransform(Transform* playerTransform) {
    if (!playerTransform || !playerTransform->GetGameObject().CompareTag("Player") || isEnemyDetected ||
        FreezeAll)
        return;
    isEnemyDetected = true;
    // Drops an exit flag left from before, which would otherwise count as the hero having left
    // during this new chase.
    leftCollider = false;
    Player = playerTransform;
    StartFollowingPlayer();
}

// Leaving the sphere does not end the chase by itself: Update also waits for LostSightDistance.
// With the defaults, a hero who leaves at 50 units is still chased until he is 75 away.
void AICharacterController::ExitCollider(Transform* playerTransform) {
    if (playerTransform && playerTransform->GetGameObject().CompareTag("Player")) leftCollider = true;
}

void AICharacterController::FacePlayer() {
    if (!Player) return;
    Transform& self = GetTransform();
    const glm::vec3 to = Player->GetPosition() - self.GetPosition();
    // Straight above or below: no heading to take, keep the current one.
    if (to.x * to.x + to.z * to.z < 1e-8f) return;
    // The yaw is measured from +z towards +x: a hero straight along +x gives atan2(1, 0), a
    // quarter turn, and the forward axis then points at him.
    self.SetRotation(glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0, 1, 0)));
}

// One flag serves all three callers, so after the first report further bad indexes are refused
// silently, whichever call they come from.
bool AICharacterController::HasAttack(int x, const char* call) {
    if (x >= 0 && x < static_cast<int>(Attacks.size())) return true;
    if (!reportedBadAttack_) {
        reportedBadAttack_ = true;
        Log::Error("AICharacterController on \"{}\": {}({}) names no attack (Attacks has {}); ignored",
                   GetGameObject().GetPath(), call, x, Attacks.size());
    }
    return false;
}

void AICharacterController::PrepareToAttack(int x) {
    if (!HasAttack(x, "PrepareToAttack")) return;
    const EnemyProjectiles& attack = Attacks[static_cast<size_t>(x)];
    StopAgent();
    // The wait starts already here, so isAttacking ends even if no release event arrives. The
    // release restarts it: with attackDelay 2 and a release 0.5 s in, the next attack is free
    // about 2.5 s after the trigger.
    c_time = attack.attackDelay;
    SetLocomotion(false, false, false);
    FacePlayer();
    Trigger(AttackTrigger(x));
    // Stops the forward movement in Update and lets it call StartFollowingPlayer again if the hero
    // is out of range once the attack is over.
    isFollowing = false;
    if (!Player) return;
    // The transform's position is only the fallback; the centre of the hero's rendered bounds is
    // preferred. Aim is taken now, and OnAttack uses the rotation the points have at release
    // without aiming again, so the hero can step out of the line.
    glm::vec3 aim = Player->GetPosition();
    if (const Renderer* body = Player->GetGameObject().GetComponentInChildren<Renderer>())
        aim = body->GetBounds().center;
    for (const Ref<Transform>& point : attack.spawnPoints)
        if (point) point->LookAt(aim);
}

void AICharacterController::OnAttack(int x) {
    if (!HasAttack(x, "OnAttack")) return;
    const EnemyProjectiles& attack = Attacks[static_cast<size_t>(x)];
    // A missing prefab skips only the projectiles. CanAttackAgain still runs below, so the attack
    // keeps its normal rhythm.
    if (Template* prefab = attack.prefab.Get()) {
        for (const Ref<Transform>& point : attack.spawnPoints) {
            if (!point) continue;
            GameObject* copy = ProjectilePool::Spawn(*prefab, point->GetPosition(), point->GetRotation());
            if (!copy) continue;
            if (!copy->IsActiveSelf()) copy->SetActive(true);
            // attack.speed is a force, not a velocity, so the result depends on mass and physics
            // step: 500 on a mass of 1 for one 0.02 s step adds 10 units per second.
            if (Rigidbody* body = copy->GetComponent<Rigidbody>())
                body->AddForce(copy->GetTransform().GetForward() * attack.speed, ForceMode::Force);
        }
    }
    CanAttackAgain(x);
}

void AICharacterController::CanAttackAgain(int x) {
    if (Player) {
        // Searches upwards because Player may be a tagged child of the hero rather than the object
        // holding his controller.
        const auto* hero = Player->GetGameObject().GetComponentInParent<character::ThirdPersonController>();
        if (hero && hero->IsDead()) {
            // No method here clears PlayerDied. It makes Update return before its chase steps, but
            // the timer steps ahead of that still run, so the enemy can go back to wandering.
            PlayerDied = true;
            ChangeState(0);
        }
    }
    StopAgent();
    // Replaces the idleTime that ChangeState(0) may just have set, so the pause after the hero's
    // death lasts attackDelay.
    if (HasAttack(x, "CanAttackAgain")) c_time = Attacks[static_cast<size_t>(x)].attackDelay;
    SetLocomotion(false, false, true);
}

void AICharacterController::HurtEnemy() {
    if (isDead) return;
    if (AS && HurtSound) {
        AS->Stop();
        AS->PlayOneShot(HurtSound.Get());
    }
    Log::Info("Enemy Hurt");
    Trigger(kHit);
}

void AICharacterController::Kill_Enemy() {
    // Lets death happen once, so a second call neither replays the sound nor schedules another
    // removal.
    if (isDead) return;
    isFollowing = false;
    if (AS && DeathSoundClip) {
        AS->Stop();
        AS->PlayOneShot(DeathSoundClip.Get());
    }
    Log::Info("Enemy Dead");
    isDead = true;
    SetLocomotion(false, false, false);
    startMove = false;
    state = 0;
    // FreezeAll, set below, stops the countdown. With an idleTime above 0 the timer therefore
    // stays above 0, and Update does not start a walk for the dead body.
    c_time = idleTime;
    if (agent) {
        agent->speed = 0;
        agent->isStopped = true;
    }
    FreezeAll = true;
    if (const EnemyDetector* detector = GetGameObject().GetComponentInChildren<EnemyDetector>(true))
        if (SphereCollider* sphere = detector->GetComponent<SphereCollider>()) sphere->SetEnabled(false);
    Trigger(kDead);
    // A DestroySceneObject component takes over the removal where there is one; either way the
    // delay is the same.
    if (DestroySceneObject* remover = GetComponent<DestroySceneObject>())
        remover->DestroyObject(kRemoveAfterDeath);
    else
        sky::Destroy(&GetGameObject(), kRemoveAfterDeath);
}

void AICharacterController::Update() {
    const float dt = Time::DeltaTime();
    // Freezing holds the timer at its value, so a pause, walk or attack wait resumes where it
    // stopped.
    if (c_time > 0 && !FreezeAll) c_time -= dt;

    // Must stay ahead of the FreezeAll return below, because Kill_Enemy sets FreezeAll and the
    // body would otherwise hang in the air. Once the offset is 0 or less this block no longer
    // runs, so its removal is requested once.
    if (isDead && agent && agent->baseOffset > 0) {
        agent->baseOffset += dt * -kSinkSpeed;
        if (agent->baseOffset <= 0) sky::Destroy(&GetGameObject(), kRemoveAfterLanding);
    }

    if (!StayIdle) {
        // The else keeps this to one change per frame. State 3 matches neither test: there c_time
        // is the attack wait.
        if (state == 1 && c_time <= 0)
            ChangeState(0);
        else if (state == 0 && c_time <= 0)
            ChangeState(1);
    }

    if (FreezeAll || PlayerDied || !Aggressive) return;

    if (agent && !agent->isStopped && agent->speed > 0 && startMove && !isEnemyDetected &&
        agent->GetRemainingDistance() <= kArrivalDistance) {
        startMove = false;
        ChangeState(0);
    }

    Transform& self = GetTransform();
    if (Player && isEnemyDetected && state == 3) {
        // Height counts in this distance: a hero 3 units away along the ground and 4 below is 5
        // away, so AttackDistance has to allow for hovering.
        const float d = glm::distance(Player->GetPosition(), self.GetPosition());
        const bool armed = !Attacks.empty();
        if (d <= AttackDistance && !isAttacking && armed) {
            isAttacking = true;
            PrepareToAttack(Random::Range(0, static_cast<int>(Attacks.size())));
        } else if (d > AttackDistance && !isAttacking && !isFollowing) {
            // Reached when the hero has moved out of range and the attack wait is over.
            StartFollowingPlayer();
        } else {
            // Turning comes before the step, which goes along the new forward axis. At runSpeed 6
            // and a 0.02 s frame that is 0.12 units. During an attack wait isFollowing is false,
            // so the enemy only turns.
            FacePlayer();
            // Without attacks the chase halts at AttackDistance instead of running into the hero.
            if (isFollowing && (armed || d > AttackDistance))
                self.SetPosition(self.GetPosition() + self.GetForward() * (runSpeed * dt));
        }
    }

    // Runs after the attack choice above, so even with an attackDelay of 0 the next attack starts
    // a frame later at the earliest.
    if (isAttacking && isEnemyDetected && c_time <= 0) isAttacking = false;

    if (leftCollider && Player && isEnemyDetected &&
        glm::distance(Player->GetPosition(), self.GetPosition()) >= LostSightDistance) {
        // Clearing this lets PassTransform accept the hero again. Player stays set, so the chase
        // code tests both.
        isEnemyDetected = false;
        leftCollider = false;
        ChangeState(0);
    }
}

SKY_RECORD(EnemyProjectiles) {
    type.Field("prefab", &EnemyProjectiles::prefab)
        .Field("speed", &EnemyProjectiles::speed)
        .Field("spawnPoints", &EnemyProjectiles::spawnPoints)
        .Field("attackDelay", &EnemyProjectiles::attackDelay);
}

// The quoted names are separate from the members, so renaming a member does not rename its entry.
// No method above reads DetectRange; EnemyDetector takes it as its sphere's radius.
SKY_REGISTER(AICharacterController, sky::Component) {
    type.Field("moveFreely", &AICharacterController::moveFreely)
        .Field("StayIdle", &AICharacterController::StayIdle)
        .Field("Aggressive", &AICharacterController::Aggressive)
        .Field("walkTime", &AICharacterController::walkTime)
        .Field("idleTime", &AICharacterController::idleTime)
        .Field("MoveRadius", &AICharacterController::MoveRadius)
        .Field("DetectRange", &AICharacterController::DetectRange)
        .Field("LostSightDistance", &AICharacterController::LostSightDistance)
        .Field("AgentOffset", &AICharacterController::AgentOffset)
        .Field("AttackDistance", &AICharacterController::AttackDistance)
        .Field("walkSpeed", &AICharacterController::walkSpeed)
        .Field("runSpeed", &AICharacterController::runSpeed)
        .Field("DeathSoundClip", &AICharacterController::DeathSoundClip)
        .Field("HurtSound", &AICharacterController::HurtSound)
        .Field("RoboSounds", &AICharacterController::RoboSounds)
        .Field("Attacks", &AICharacterController::Attacks)
        .Field("agent", &AICharacterController::agent)
        .Field("anim", &AICharacterController::anim)
        .Field("AS", &AICharacterController::AS)
        .Field("destPos", &AICharacterController::destPos)
        .Field("state", &AICharacterController::state)
        .Field("c_time", &AICharacterController::c_time)
        .Field("tempStoppingDist", &AICharacterController::tempStoppingDist)
        .Field("startMove", &AICharacterController::startMove)
        .Field("isEnemyDetected", &AICharacterController::isEnemyDetected)
        .Field("leftCollider", &AICharacterController::leftCollider)
        .Field("Player", &AICharacterController::Player)
        .Field("isFollowing", &AICharacterController::isFollowing)
        .Field("isAttacking", &AICharacterController::isAttacking)
        .Field("PlayerDied", &AICharacterController::PlayerDied)
        .Field("FreezeAll", &AICharacterController::FreezeAll)
        .Field("isDead", &AICharacterController::isDead)
        .Op("ChangeState", &AICharacterController::ChangeState)
        .Op("GoIdle", &AICharacterController::GoIdle)
        .Op("StartWalkingFreely", &AICharacterController::StartWalkingFreely)
        .Op("StartFollowingPlayer", &AICharacterController::StartFollowingPlayer)
        .Op("PrepareToAttack", &AICharacterController::PrepareToAttack)
        .Op("FreezeState", &AICharacterController::FreezeState)
        .Op("PassTransform", &AICharacterController::PassTransform)
        .Op("ExitCollider", &AICharacterController::ExitCollider)
        .Op("OnAttack", &AICharacterController::OnAttack)
        .Op("CanAttackAgain", &AICharacterController::CanAttackAgain)
        .Op("HurtEnemy", &AICharacterController::HurtEnemy)
        .Op("Kill_Enemy", &AICharacterController::Kill_Enemy);
}

}  // namespace sky::game
