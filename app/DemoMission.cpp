#include "app/DemoMission.h"

#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <limits>

#include "app/DemoPilot.h"
#include "app/DemoTimeline.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/events/GameEvent.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalValue.h"
#include "game/missions/MissionManager.h"
#include "game/missions/MissionPickup.h"
#include "kits/character/HealthController.h"

namespace sky {
namespace {

// While no mission runs, enemies this close are fought off.
constexpr float kDefendRange = 25;
// An enemy this near, in view, gets the claws (key 1) while that button is up.
constexpr float kClawReach = 2.2f;
constexpr float kClawCone = 25;
// After pressing it the pilot gives the button this long to go grey before pressing again.
constexpr double kClawPatience = 1;
// A won screen is looked at this long before the next step; the video gets this long to pay.
constexpr double kPaidPause = 2;
constexpr double kVideoPatience = 60;

std::string Shown(const Ref<Text>& text) {
    return text ? text->text : std::string();
}

bool Active(const Ref<GameObject>& object) {
    return object && object->IsActiveInHierarchy();
}

/// The nearest living enemy within `range`, or for a collect goal the nearest package still lying
/// about.
GameObject* NearestTarget(const glm::vec3& from, bool collect, float range) {
    GameObject* best = nullptr;
    float bestDistance = range * range;
    auto consider = [&](GameObject& go) {
        const glm::vec3 d = go.GetTransform().GetPosition() - from;
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &go;
        }
    };
    if (collect) {
        for (game::MissionPickup* pickup : GameObject::FindObjectsOfType<game::MissionPickup>())
            consider(pickup->GetGameObject());
        return best;
    }
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
        auto* health = enemy->GetComponent<character::HealthController>();
        if (!health || !health->IsDead()) consider(*enemy);
    }
    return best;
}

/// Degrees between where `hero` faces and the way to `point`.
float Facing(const GameObject& hero, const glm::vec3& point) {
    const glm::vec3 forward = hero.GetTransform().GetForward();
    const glm::vec3 to = point - hero.GetTransform().GetPosition();
    return std::abs(
        std::remainder(glm::degrees(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)), 360.f));
}

bool HeroDied() {
    GameObject* hero = GameObject::FindWithTag("Player");
    auto* health = hero ? hero->GetComponent<character::HealthController>() : nullptr;
    return health && health->IsDead();
}

}  // namespace

DemoMission::DemoMission(DemoPilot& pilot, DemoTimeline& timeline, bool doubleCash)
    : pilot_(pilot), timeline_(timeline), doubleCash_(doubleCash) {}

DemoMission::~DemoMission() {
    // The events are data assets that outlive the demo's play.
    if (cutsceneStart_) cutsceneStart_->RemoveListener(startListener_);
    if (cutsceneEnd_) cutsceneEnd_->RemoveListener(endListener_);
}

void DemoMission::HookCutscene() {
    game::MissionManager* missions = game::MissionManager::Ins.Get();
    if (!missions || cutsceneStart_ || cutsceneEnd_) return;
    auto hook = [this](const char* what, bool starts) {
        return [this, what, starts] {
            inCutscene_ = starts;
            timeline_.Say(what);
        };
    };
    if ((cutsceneStart_ = missions->eventCutSceneStart))
        startListener_ = cutsceneStart_->AddListener(hook("cutscene starts", true));
    if ((cutsceneEnd_ = missions->eventCutSceneEnd))
        endListener_ = cutsceneEnd_->AddListener(hook("cutscene ends", false));
}

void DemoMission::Fight(bool collect, float range) {
    // The press took once its button goes grey.
    if (!clawedAtWhom_.empty() && !GameObject::Find("HUD/BtnClaw")) {
        timeline_.Say(fmt::format("special attack: claws (1) at {}", clawedAtWhom_));
        clawedAtWhom_.clear();
    }
    GameObject* hero = GameObject::FindWithTag("Player");
    GameObject* target = hero ? NearestTarget(hero->GetTransform().GetPosition(), collect, range) : nullptr;
    if (!target) {
        pilot_.Release();
        return;
    }
    const float distance = pilot_.Steer(target->GetTransform().GetPosition(), collect ? 0.f : 1.2f);
    if (collect || distance < 0) return;
    // With the claw button up the claws go first (a punch under way would swallow the key);
    // punches only while it refills.
    if (GameObject::Find("HUD/BtnClaw")) {
        if (distance < kClawReach && Time::GameTime() - clawedAt_ > kClawPatience &&
            Facing(*hero, target->GetTransform().GetPosition()) < kClawCone) {
            pilot_.Release();
            pilot_.Tap(KeyCode::Alpha1);
            clawedAt_ = Time::GameTime();
            clawedAtWhom_ = target->GetName();
        }
    } else if (distance < 1.6f) {
        pilot_.Punch();
        if (punchedWhom_ != target->GetName()) {
            punchedWhom_ = target->GetName();
            timeline_.Say(fmt::format("punches {} while the claws refill", punchedWhom_));
        }
    }
}

void DemoMission::Won() {
    pilot_.Release();
    timeline_.Say(fmt::format("level won: paid {}", game::GameManager::levelScore));
    timeline_.Say(fmt::format("cash {} -> {}", cashBefore_, game::GlobalValue::GetCurrentAmount()));
    stageStart_ = Time::GameTime();
    if (killMission_ && doubleCash_ && DemoPilot::Click("Windows/SuccessWindow/Btn2xCash")) {
        timeline_.Say("2x Cash: the video plays");
        stage_ = Stage::Video;
        return;
    }
    Continue();
}

void DemoMission::Continue() {
    if (DemoPilot::Click("Windows/SuccessWindow/BtnContinue"))
        timeline_.Say(fmt::format("continue: mission index {}", game::GlobalValue::GetCurrentMission()));
    stageStart_ = Time::GameTime();
    saidAd_ = false;
    stage_ = Stage::Paid;
}

DemoMission::Result DemoMission::Update() {
    pilot_.Tick();
    game::MissionManager* missions = game::MissionManager::Ins.Get();
    if (!missions) return Result::Playing;
    HookCutscene();
    // Walking past a reward vehicle offers it for a video; the pilot passes on it.
    if (GameObject::Find("Windows/RewardVehicleWindow") &&
        DemoPilot::Click("Windows/RewardVehicleWindow/BtnClose"))
        timeline_.Say("a free ride is offered: later");
    if (HeroDied()) {
        pilot_.Release();
        timeline_.Say("the hero is dead");
        failure_ = fmt::format("the hero died ({} {} of {})", killMission_ ? "kills" : "goal",
                               Shown(missions->txtCurrentHud), Shown(missions->txtRequiredHud));
        return Result::Failed;
    }
    const double inStage = Time::GameTime() - stageStart_;
    switch (stage_) {
        case Stage::WaitCall:
            // Between calls street enemies come for the hero; a player fights off the near ones.
            Fight(false, kDefendRange);
            if (Active(missions->phonePopUp)) {
                pilot_.Release();
                timeline_.Say("the phone rings: " + Shown(missions->txtPhoneTitle));
                DemoPilot::Click("HUD/PhonePopUp/BtnAnswer");
                stage_ = Stage::WaitOffer;
            }
            break;
        case Stage::WaitOffer:
            if (Active(missions->missionOfferWin)) {
                timeline_.Say(fmt::format("offer: {} — {}", Shown(missions->txtTitle),
                                          Shown(missions->txtDescription)));
                if (DemoPilot::Click("Windows/MissionOfferWindow/BtnAccept")) {
                    const game::Mission* m = missions->GetActiveMission().mission.Get();
                    killMission_ = m && m->missionGoal.goalType == game::GoalType::Kill;
                    timeline_.Say(
                        fmt::format("mission accepted ({} goal)", killMission_ ? "kill" : "collect"));
                    cashBefore_ = game::GlobalValue::GetCurrentAmount();
                    stage_ = Stage::Cutscene;
                }
            }
            break;
        case Stage::Cutscene:
            if (!inCutscene_ && Active(missions->hudWin)) {
                lastCount_ = Shown(missions->txtCurrentHud);
                timeline_.Say(fmt::format("goal: {} of {}", lastCount_, Shown(missions->txtRequiredHud)));
                stage_ = Stage::Fight;
            }
            break;
        case Stage::Fight: {
            const std::string count = Shown(missions->txtCurrentHud);
            if (count != lastCount_) {
                timeline_.Say(fmt::format("{}: {} of {}", killMission_ ? "kill" : "collected", count,
                                          Shown(missions->txtRequiredHud)));
                lastCount_ = count;
            }
            if (GameObject::Find("Windows/SuccessWindow")) {  // found only while shown
                Won();
                break;
            }
            // The way to a far kill site goes by grapple and car.
            if (killMission_ && !trip_) {
                GameObject* hero = GameObject::FindWithTag("Player");
                GameObject* first = hero ? NearestTarget(hero->GetTransform().GetPosition(), false,
                                                         std::numeric_limits<float>::infinity())
                                         : nullptr;
                if (first)
                    trip_.emplace(
                        pilot_, [this](const std::string& line) { timeline_.Say(line); },
                        first->GetTransform().GetPosition());
            }
            if (trip_ && !trip_->Update()) break;
            Fight(!killMission_, std::numeric_limits<float>::infinity());
            break;
        }
        case Stage::Video:
            // The video button goes once its reward is in; a video that never pays is given up on.
            if (!GameObject::Find("Windows/SuccessWindow/Btn2xCash")) {
                timeline_.Say(fmt::format(
                    "video watched: cash doubled, {} shown, cash {}",
                    Shown(game::GameManager::Ins ? game::GameManager::Ins->txtSuccessTotalCash : Ref<Text>()),
                    game::GlobalValue::GetCurrentAmount()));
                Continue();
            } else if (inStage > kVideoPatience) {
                timeline_.Say("the video never paid: on without it");
                Continue();
            }
            break;
        case Stage::Paid:
            // Continue puts the interstitial between levels over the play: the player waits it out.
            if (DemoPilot::AdOnScreen()) {
                if (!saidAd_) timeline_.Say("an interstitial plays between levels");
                saidAd_ = true;
                stageStart_ = Time::GameTime();
                break;
            }
            // After a kill mission the demo has shown the whole loop; after a collect mission the
            // next call comes.
            if (inStage >= kPaidPause) {
                if (killMission_) {
                    timeline_.Say("the city goes on");
                    stage_ = Stage::Done;
                } else {
                    stage_ = Stage::WaitCall;
                }
            }
            break;
        case Stage::Done:
            return Result::Won;
    }
    return stage_ == Stage::Done ? Result::Won : Result::Playing;
}

}  // namespace sky
