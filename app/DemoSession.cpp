/*
 * Plays a scripted run through the menu, a mission and the shop as a state machine that advances
 * at most one stage per frame. After each game frame, Act looks at the active scene and the UI,
 * then clicks a button or hands the frame to the mission or shop object, and changes stage through
 * Go. After Start no scene is loaded from here: Boot, Loading and Home wait for the active scene's
 * name to change. Start must succeed before Frame, since it loads the first scene and, for mission
 * only, creates the mission that the Game stage uses.
 */
#include "app/DemoSession.h"

#include <fmt/format.h>

#include "app/DemoMission.h"
#include "app/DemoShop.h"
#include "app/DemoTimeline.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalValue.h"

namespace sky {
namespace {

// The menu's coin counter rolls to the balance over 2 s; the pilot reads it once it has settled.
constexpr double kCounterSettles = 2.5;

// A missing object or text component reads as an empty string.
std::string TextAt(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text : std::string();
}

// A missing bar reads as 0, which keeps the half-full checks false until the bar exists.
float FillAt(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* image = go ? go->GetComponent<Image>() : nullptr;
    return image ? image->fillAmount : 0.f;
}

const std::string& ActiveScene() {
    return SceneManager::GetActiveScene().GetName();
}

}  // namespace

DemoSession::DemoSession(Runtime& runtime, DemoTimeline& timeline, uint64_t seed, bool missionOnly)
    : runtime_(runtime), timeline_(timeline), seed_(seed), missionOnly_(missionOnly) {}

// Defined here, where DemoMission and DemoShop are complete types: the header only declares them,
// and unique_ptr needs the full type to delete its object.
DemoSession::~DemoSession() = default;

bool DemoSession::Start(std::string& error) {
    SceneManager& scenes = runtime_.GetSceneManager();
    if (missionOnly_) {
        // The || keeps the order: the scene is looked up and loaded only after the build order was
        // read, and either failure ends the start.
        if (!scenes.ReadBuildOrder(error) || !scenes.LoadNow(scenes.BuildIndexOf("Game"), error))
            return false;
        timeline_.Say(fmt::format("seed {}: the Game scene starts, cash {}", seed_,
                                  game::GlobalValue::GetCurrentAmount()));
        mission_ = std::make_unique<DemoMission>(pilot_, timeline_, false);
        Go(Stage::Game);
        return true;
    }
    if (!scenes.StartUp(0, error)) return false;
    Go(Stage::Boot);
    return true;
}

// Stage changes go through here so that the stage clock restarts and the one-time line can be said
// again; setting stage_ alone would carry both over from the stage before.
void DemoSession::Go(Stage stage) {
    stage_ = stage;
    stageStart_ = Time::GameTime();
    saidOnce_ = false;
}

bool DemoSession::InMenu(bool again) {
    // Go started this clock on entry, so the steps below wait 2.5 s and then run once per visit,
    // as both callers leave the stage on true.
    if (Time::GameTime() - stageStart_ < kCounterSettles) return false;
    const std::string coins = TextAt("MenuCanvas/CoinBar/TxtCoins");
    if (!again) {
        // Kept from the balance itself, not parsed from the label, for the "was" figure of the
        // second visit.
        menuCoins_ = game::GlobalValue::GetCurrentAmount();
        timeline_.Say(fmt::format("menu: the coin counter shows {}", coins));
        if (DemoPilot::Click("MenuCanvas/BtnPlay")) timeline_.Say("Play");
        return true;
    }
    timeline_.Say(fmt::format("menu again: the coin counter shows {} (was {})", coins, menuCoins_));
    return true;
}

DemoSession::Result DemoSession::Frame() {
    runtime_.Frame();
    return Act();
}

const char* DemoSession::Phase() const {
    switch (stage_) {
        case Stage::Boot:
        case Stage::BootAgain:
            return "boot";
        case Stage::Menu:
        case Stage::MenuAgain:
        // Exit comes after the shop but is played on the menu screen, so it reports as the menu.
        case Stage::Exit:
            return "menu";
        case Stage::Shop:
            return "shop";
        case Stage::Loading:
            return "loading";
        case Stage::Game:
            return "game";
        case Stage::Home:
            return "home";
        case Stage::Quit:
            break;
    }
    return "quit";
}

DemoSession::Result DemoSession::Act() {
    // Looked at before the stage: a quit request counts as a win only after the Exit click has
    // moved the stage to Quit.
    if (runtime_.IsQuitRequested()) return stage_ == Stage::Quit ? Result::Won : Result::Playing;
    const std::string& scene = ActiveScene();
    switch (stage_) {
        case Stage::Boot:
        case Stage::BootAgain: {
            const bool again = stage_ == Stage::BootAgain;
            if (scene == "Menu") {
                Go(again ? Stage::MenuAgain : Stage::Menu);
                timeline_.Say(again ? "the boot bar is full: the menu again"
                                    : "the boot bar is full: the menu");
                break;
            }
            if (Time::FrameCount() == 1 && !again)
                timeline_.Say(
                    fmt::format("seed {}: boot, cash {}", seed_, game::GlobalValue::GetCurrentAmount()));
            // saidOnce_ is tested first, so the bar is no longer looked up once the line is out. A
            // fill of 0.49 says nothing; the first frame at 0.5 or more does.
            if (!saidOnce_ && FillAt("Canvas/BarFill") >= 0.5f) {
                saidOnce_ = true;
                timeline_.Say(fmt::format("boot bar half full: {}", TextAt("Canvas/Message")));
            }
            break;
        }
        case Stage::Menu:
            if (InMenu(false)) Go(Stage::Loading);
            break;
        case Stage::Loading:
            if (scene == "Game") {
                timeline_.Say(
                    fmt::format("the Game scene starts, cash {}", game::GlobalValue::GetCurrentAmount()));
                mission_ = std::make_unique<DemoMission>(pilot_, timeline_, true);
                Go(Stage::Game);
            } else if (scene == "Loading" && !saidOnce_ && FillAt("Canvas/BarFill") >= 0.5f) {
                saidOnce_ = true;
                timeline_.Say("loading bar half full: the city comes");
            }
            break;
        case Stage::Game:
            switch (mission_->Update()) {
                case DemoMission::Result::Playing:
                    break;
                case DemoMission::Result::Failed:
                    failure_ = mission_->Failure();
                    return Result::Failed;
                case DemoMission::Result::Won:
                    if (missionOnly_) return Result::Won;
                    // Keys still held from the mission are let go here, because the later stages
                    // only click buttons and would leave them down.
                    pilot_.Release();
                    if (DemoPilot::Click("HUD/BtnPause")) timeline_.Say("pause");
                    Go(Stage::Home);
                    break;
            }
            break;
        case Stage::Home:
            // The scene is tested before the button: once it is no longer Game, the mission is
            // dropped and the second boot begins. Until then the Home click is tried on each frame
            // that finds the pause window.
            if (scene != "Game") {
                mission_.reset();
                Go(Stage::BootAgain);
            } else if (GameObject::Find("Windows/PauseWindow") &&
                       DemoPilot::Click("Windows/PauseWindow/BtnHome")) {
                timeline_.Say(fmt::format("home, cash {}", game::GlobalValue::GetCurrentAmount()));
            }
            break;
        case Stage::MenuAgain:
            if (InMenu(true)) {
                shop_ = std::make_unique<DemoShop>(timeline_);
                Go(Stage::Shop);
            }
            break;
        case Stage::Shop:
            if (shop_->Update()) Go(Stage::Exit);
            break;
        case Stage::Exit:
            // Leaving the shop puts an interstitial over the menu: the player waits it out.
            if (DemoPilot::AdOnScreen()) {
                // Said on the first covered frame only. The Exit click sits in the else branch, so
                // it is first tried once the ad is gone, then again each frame until it is taken.
                if (!saidOnce_) timeline_.Say("an interstitial covers the menu");
                saidOnce_ = true;
            } else if (DemoPilot::Click("MenuCanvas/BtnExit")) {
                timeline_.Say("Exit: the game quits");
                Go(Stage::Quit);
            }
            break;
        case Stage::Quit:
            break;
    }
    return Result::Playing;
}

}  // namespace sky
