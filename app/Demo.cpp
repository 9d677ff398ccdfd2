#include "app/Demo.h"

#include <fmt/format.h>

#include <cstdio>
#include <limits>

#include "app/DemoPilot.h"
#include "app/ScenarioPath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/events/Event.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/GlobalValue.h"
#include "kits/character/HealthController.h"
#include "kits/character/ItemCollection.h"

namespace sky {
namespace {

/// The value at a scenario path as text ("" when it cannot be read).
std::string Text(std::string_view path) {
    const ScenarioPath::Value v = ScenarioPath::Read(path);
    if (!v.ok || v.value.is_null()) return {};
    return v.value.is_string() ? v.value.get<std::string>() : v.value.dump();
}

/// Text shown by the Text component that a `Type.field` reference points at.
std::string Shown(std::string_view field) {
    const std::string object = Text(field);
    return object.empty() ? std::string() : Text(object + ":Text.text");
}

bool Active(std::string_view field) {
    const std::string object = Text(field);
    return !object.empty() && ScenarioPath::Read(object).active;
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

/// The nearest living enemy, or the nearest pickup still to collect when no enemy is left.
GameObject* NearestTarget(const glm::vec3& from, bool& collect) {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](GameObject& go) {
        const glm::vec3 d = go.GetTransform().GetPosition() - from;
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &go;
        }
    };
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
        auto* health = enemy->GetComponent<character::HealthController>();
        if (!health || !health->IsDead()) consider(*enemy);
    }
    collect = best == nullptr;
    if (collect)
        for (character::ItemCollection* pickup : GameObject::FindObjectsOfType<character::ItemCollection>())
            consider(pickup->GetGameObject());
    return best;
}

class Timeline {
public:
    void Say(const std::string& line) { std::printf("[%7.2f s] %s\n", Time::GameTime(), line.c_str()); }
};

enum class Stage { WaitCall, WaitOffer, Cutscene, Fight, Paid, Done };

}  // namespace

int Demo::Run(const ProgramOptions& options, double timeLimitSeconds) {
    RuntimeOptions ro;
    ro.seed = options.seed;
    ro.fps = options.fps;
    ro.contentDir = options.contentDir;
    ro.dataDir = options.dataDir.empty()
                     ? std::filesystem::temp_directory_path() / fmt::format("skyhook-demo-{}", ::getpid())
                     : options.dataDir;
    std::error_code ec;
    std::filesystem::remove_all(ro.dataDir / "progress.db", ec);
    Log::SetConsole(false);
    Runtime rt(ro);
    std::string error;
    SceneManager& sm = rt.GetSceneManager();
    if (!sm.ReadBuildOrder(error) || !sm.LoadNow(sm.BuildIndexOf("Game"), error)) {
        std::fprintf(stderr, "skyhook demo: %s\n", error.c_str());
        return 2;
    }
    if (!TypeRegistry::Get().Find("MissionManager")) {
        std::fprintf(stderr, "skyhook demo: this build has no missions\n");
        return 2;
    }

    Timeline timeline;
    DemoPilot pilot;
    timeline.Say(fmt::format("seed {}: the Game scene starts, cash {}", options.seed, game::GlobalValue::GetCurrentAmount()));
    Stage stage = Stage::WaitCall;
    std::string lastCount;
    int cashBefore = 0;
    double paidAt = 0;
    while (Time::GameTime() < timeLimitSeconds && !rt.IsQuitRequested()) {
        rt.Frame();
        switch (stage) {
            case Stage::WaitCall:
                if (Active("MissionManager.phonePopUp")) {
                    timeline.Say("the phone rings: " + Shown("MissionManager.txtPhoneTitle"));
                    if (Button* answer = ButtonFor("AcceptCall")) answer->Click();
                    stage = Stage::WaitOffer;
                }
                break;
            case Stage::WaitOffer:
                if (Active("MissionManager.missionOfferWin")) {
                    timeline.Say(fmt::format("offer: {} — {}", Shown("MissionManager.txtTitle"),
                                             Shown("MissionManager.txtDescription")));
                    if (Button* accept = ButtonFor("AcceptMission")) {
                        accept->Click();
                        timeline.Say("mission accepted");
                        stage = Stage::Cutscene;
                    }
                }
                break;
            case Stage::Cutscene:
                if (Active("MissionManager.cutSceneCam")) {
                    timeline.Say("cutscene plays");
                    while (Active("MissionManager.cutSceneCam") && Time::GameTime() < timeLimitSeconds) rt.Frame();
                    timeline.Say("cutscene ends");
                }
                if (Active("MissionManager.hudWin")) {
                    lastCount = Shown("MissionManager.txtCurrentHud");
                    cashBefore = game::GlobalValue::GetCurrentAmount();
                    timeline.Say(fmt::format("goal: {} of {}", lastCount, Shown("MissionManager.txtRequiredHud")));
                    stage = Stage::Fight;
                }
                break;
            case Stage::Fight: {
                const std::string count = Shown("MissionManager.txtCurrentHud");
                if (count != lastCount) {
                    timeline.Say(fmt::format("kill: {} of {}", count, Shown("MissionManager.txtRequiredHud")));
                    lastCount = count;
                }
                if (ScenarioPath::Read("Windows/SuccessWindow").active) {
                    pilot.Release();
                    timeline.Say(fmt::format("level won: paid {}", Text("GameManager.levelScore")));
                    timeline.Say(fmt::format("cash {} -> {}", cashBefore, game::GlobalValue::GetCurrentAmount()));
                    if (Button* next = ButtonFor("NextLevel")) next->Click();
                    timeline.Say("continue");
                    stage = Stage::Paid;
                    paidAt = Time::GameTime();
                    break;
                }
                GameObject* hero = GameObject::FindWithTag("Player");
                bool collect = false;
                GameObject* target = hero ? NearestTarget(hero->GetTransform().GetPosition(), collect) : nullptr;
                if (!target) break;
                const float distance = pilot.Steer(target->GetTransform().GetPosition(), collect ? 0.2f : 1.3f);
                if (!collect && distance >= 0 && distance < 1.6f) pilot.Punch();
                break;
            }
            case Stage::Paid:
                if (Time::GameTime() - paidAt >= 3) {
                    timeline.Say(fmt::format("the city goes on; mission index {}", game::GlobalValue::GetCurrentMission()));
                    stage = Stage::Done;
                }
                break;
            case Stage::Done: break;
        }
        if (stage == Stage::Done) break;
    }
    if (stage != Stage::Done) {
        std::printf("demo failed: the mission was not won within %.0f s of game time\n", timeLimitSeconds);
        return 1;
    }
    std::printf("demo passed\n");
    return 0;
}

}  // namespace sky
