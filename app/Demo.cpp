#include "app/Demo.h"

#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/DemoDataDir.h"
#include "app/DemoPilot.h"
#include "app/DemoTrip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/events/Event.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalValue.h"
#include "game/missions/MissionManager.h"
#include "game/missions/MissionPickup.h"
#include "kits/character/HealthController.h"

namespace sky {
namespace {

std::string Shown(const Ref<Text>& text) {
    return text ? text->text : std::string();
}

bool Active(const Ref<GameObject>& object) {
    return object && object->IsActiveInHierarchy();
}

/// The clickable button whose click is bound to `operation`, as a player finds it on screen.
Button* ButtonFor(std::string_view operation) {
    for (Button* b : GameObject::FindObjectsOfType<Button>()) {
        if (!b->IsClickable()) continue;
        for (const EventBinding& binding : b->onClick.bindings)
            if (binding.operation && binding.operation.operation->name == operation) return b;
    }
    return nullptr;
}

// While no mission runs, enemies this close are fought off.
constexpr float kDefendRange = 25;
// An enemy this near, in view, gets the claws (key 1) while that button is up.
constexpr float kClawReach = 2.2f;
constexpr float kClawCone = 25;
// After pressing it the pilot gives the button this long to go grey before pressing again.
constexpr double kClawPatience = 1;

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
    return std::abs(std::remainder(glm::degrees(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)), 360.f));
}

bool HeroDied() {
    GameObject* hero = GameObject::FindWithTag("Player");
    auto* health = hero ? hero->GetComponent<character::HealthController>() : nullptr;
    return health && health->IsDead();
}

class Timeline {
public:
    void Say(const std::string& line) { std::printf("[%7.2f s] %s\n", Time::GameTime(), line.c_str()); }
};

enum class Stage { WaitCall, WaitOffer, Cutscene, Fight, Paid, Done };

int Play(const ProgramOptions& options, const std::filesystem::path& dataDir, double timeLimitSeconds) {
    RuntimeOptions ro;
    ro.seed = options.seed;
    ro.fps = options.fps;
    ro.contentDir = options.contentDir;
    ro.dataDir = dataDir;
    Runtime rt(ro);
    // However the demo ends, the application quits as a player's would: the session's last
    // analytics event goes out.
    struct QuitAtEnd {
        Runtime& rt;
        ~QuitAtEnd() { rt.Quit(); }
    } quitAtEnd{rt};
    std::string error;
    SceneManager& sm = rt.GetSceneManager();
    if (!sm.ReadBuildOrder(error) || !sm.LoadNow(sm.BuildIndexOf("Game"), error)) {
        std::fprintf(stderr, "skyhook demo: %s\n", error.c_str());
        return 2;
    }

    Timeline timeline;
    DemoPilot pilot;
    timeline.Say(fmt::format("seed {}: the Game scene starts, cash {}", options.seed,
                             game::GlobalValue::GetCurrentAmount()));
    bool inCutscene = false;
    auto hook = [&](const char* what, bool starts) {
        return [&, what, starts] {
            inCutscene = starts;
            timeline.Say(what);
        };
    };
    Stage stage = Stage::WaitCall;
    std::string lastCount;
    int cashBefore = 0;
    double paidAt = 0;
    bool killMission = false;
    bool hooked = false;
    std::optional<DemoTrip> trip;
    // Walks to the nearest target within `range` and, for enemies, strikes it once in reach: the
    // claws when their button is up, else a punch.
    double clawedAt = -1e9;
    std::string clawedAtWhom;
    auto fight = [&pilot, &timeline, &clawedAt, &clawedAtWhom](bool collect, float range) {
        // The press took once its button goes grey.
        if (!clawedAtWhom.empty() && !GameObject::Find("HUD/BtnClaw")) {
            timeline.Say(fmt::format("special attack: claws (1) at {}", clawedAtWhom));
            clawedAtWhom.clear();
        }
        GameObject* hero = GameObject::FindWithTag("Player");
        GameObject* target =
            hero ? NearestTarget(hero->GetTransform().GetPosition(), collect, range) : nullptr;
        if (!target) {
            pilot.Release();
            return;
        }
        const float distance = pilot.Steer(target->GetTransform().GetPosition(), collect ? 0.f : 1.2f);
        if (collect || distance < 0) return;
        // With the claw button up the claws go first (a punch under way would swallow the key);
        // punches only while it refills.
        if (GameObject::Find("HUD/BtnClaw")) {
            if (distance < kClawReach && Time::GameTime() - clawedAt > kClawPatience &&
                Facing(*hero, target->GetTransform().GetPosition()) < kClawCone) {
                pilot.Release();
                pilot.Tap(KeyCode::Alpha1);
                clawedAt = Time::GameTime();
                clawedAtWhom = target->GetName();
            }
        } else if (distance < 1.6f) {
            pilot.Punch();
        }
    };
    while (Time::GameTime() < timeLimitSeconds && !rt.IsQuitRequested() && stage != Stage::Done) {
        rt.Frame();
        pilot.Tick();
        game::MissionManager* missions = game::MissionManager::Ins.Get();
        if (!missions) continue;
        if (!hooked) {
            if (missions->eventCutSceneStart)
                missions->eventCutSceneStart->AddListener(hook("cutscene starts", true));
            if (missions->eventCutSceneEnd)
                missions->eventCutSceneEnd->AddListener(hook("cutscene ends", false));
            hooked = true;
        }
        if (HeroDied()) {
            pilot.Release();
            timeline.Say("the hero is dead");
            std::printf("demo failed: the hero died (%s %s of %s)\n", killMission ? "kills" : "goal",
                        Shown(missions->txtCurrentHud).c_str(), Shown(missions->txtRequiredHud).c_str());
            return 1;
        }
        switch (stage) {
            case Stage::WaitCall:
                // Between calls street enemies come for the hero; a player fights off the near ones.
                fight(false, kDefendRange);
                if (Active(missions->phonePopUp)) {
                    pilot.Release();
                    timeline.Say("the phone rings: " + Shown(missions->txtPhoneTitle));
                    if (Button* answer = ButtonFor("AcceptCall")) answer->Click();
                    stage = Stage::WaitOffer;
                }
                break;
            case Stage::WaitOffer:
                if (Active(missions->missionOfferWin)) {
                    timeline.Say(fmt::format("offer: {} — {}", Shown(missions->txtTitle),
                                             Shown(missions->txtDescription)));
                    if (Button* accept = ButtonFor("AcceptMission")) {
                        accept->Click();
                        const game::Mission* m = missions->GetActiveMission().mission.Get();
                        killMission = m && m->missionGoal.goalType == game::GoalType::Kill;
                        timeline.Say(
                            fmt::format("mission accepted ({} goal)", killMission ? "kill" : "collect"));
                        cashBefore = game::GlobalValue::GetCurrentAmount();
                        stage = Stage::Cutscene;
                    }
                }
                break;
            case Stage::Cutscene:
                if (!inCutscene && Active(missions->hudWin)) {
                    lastCount = Shown(missions->txtCurrentHud);
                    timeline.Say(fmt::format("goal: {} of {}", lastCount, Shown(missions->txtRequiredHud)));
                    stage = Stage::Fight;
                }
                break;
            case Stage::Fight: {
                const std::string count = Shown(missions->txtCurrentHud);
                if (count != lastCount) {
                    timeline.Say(fmt::format("{}: {} of {}", killMission ? "kill" : "collected", count,
                                             Shown(missions->txtRequiredHud)));
                    lastCount = count;
                }
                if (GameObject::Find("Windows/SuccessWindow")) {  // found only while shown
                    pilot.Release();
                    timeline.Say(fmt::format("level won: paid {}", game::GameManager::levelScore));
                    timeline.Say(
                        fmt::format("cash {} -> {}", cashBefore, game::GlobalValue::GetCurrentAmount()));
                    if (Button* next = ButtonFor("NextLevel")) next->Click();
                    timeline.Say(
                        fmt::format("continue: mission index {}", game::GlobalValue::GetCurrentMission()));
                    paidAt = Time::GameTime();
                    stage = Stage::Paid;
                    break;
                }
                // The way to a far kill site goes by grapple and car.
                if (killMission && !trip) {
                    GameObject* hero = GameObject::FindWithTag("Player");
                    GameObject* first = hero ? NearestTarget(hero->GetTransform().GetPosition(), false,
                                                             std::numeric_limits<float>::infinity())
                                             : nullptr;
                    if (first)
                        trip.emplace(pilot, [&timeline](const std::string& line) { timeline.Say(line); },
                                     first->GetTransform().GetPosition());
                }
                if (trip && !trip->Update()) break;
                fight(!killMission, std::numeric_limits<float>::infinity());
                break;
            }
            case Stage::Paid:
                // After a kill mission the demo has shown the whole loop; after a collect mission the
                // next call comes.
                if (Time::GameTime() - paidAt >= 2) {
                    if (killMission) {
                        timeline.Say("the city goes on");
                        stage = Stage::Done;
                    } else {
                        stage = Stage::WaitCall;
                    }
                }
                break;
            case Stage::Done:
                break;
        }
    }
    pilot.Release();
    if (stage != Stage::Done) {
        std::printf("demo failed: no kill mission was won within %.0f s of game time\n", timeLimitSeconds);
        return 1;
    }
    std::printf("demo passed\n");
    return 0;
}

}  // namespace

int Demo::Run(const ProgramOptions& options, double timeLimitSeconds) {
    // A fresh store every time, so a seed always gives one timeline.
    DemoDataDir folder;
    std::string error;
    if (!folder.Prepare(options.dataDir, error)) {
        std::fprintf(stderr, "skyhook demo: %s\n", error.c_str());
        return 2;
    }
    const int exitCode = Play(options, folder.Path(), timeLimitSeconds);
    if (!folder.Finish(error)) Log::Warning("skyhook demo: {}", error);
    return exitCode;
}

}  // namespace sky
