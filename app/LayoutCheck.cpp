/*
 * Brings the game's scenes to one window or pop-up after another and audits the layout there at
 * several screen sizes. Run starts a Runtime and hands scene indices to a Checker, which loads a
 * scene once to build a list of CheckedScreen recipes from the live objects and to note the closed
 * panels. It then loads the scene again before carrying out a recipe, so a screen does not inherit
 * state from the one before. The set of paths seen along the way decides which closed panels still
 * have to be opened on their own.
 */
#include "app/LayoutCheck.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutAudit.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameManager.h"
#include "game/frontend/ShopController.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionManager.h"
#include "game/missions/TutorialManager.h"
#include "game/missions/missionCarCollectionManager.h"

namespace sky {
namespace {

// A screen size in pixels to audit at, with the label that problem lines print for it.
struct ScreenSize {
    const char* name;
    int width, height;
};
// The shapes of the profile without a handheld. Run's summary prints the length of this array as
// its number of sizes and words the phone separately.
constexpr ScreenSize kSizes[] = {
    {"16:9", 1920, 1080}, {"19.5:9", 2340, 1080}, {"4:3", 1440, 1080}, {"9:19.5", 1080, 2340}};
/// As `--phone` plays: touch controls only, at its landscape shape.
constexpr ScreenSize kPhoneSizes[] = {{"phone", ProgramOptions::kPhoneWidth, ProgramOptions::kPhoneHeight}};

/// How the game is played: a scene decides at loading what a handheld shows (its touch
/// controls), so each profile loads its scenes afresh.
struct Profile {
    bool handheld;
    std::span<const ScreenSize> sizes;
};
// A screen that both profiles show is audited 4 + 1 = 5 times: at the four shapes of kSizes and at
// the phone's.
constexpr Profile kProfiles[] = {{false, kSizes}, {true, kPhoneSizes}};

/// Game seconds a freshly loaded scene plays before a screen is set up (its Start and first
/// layouts have run).
constexpr double kSettle = 0.5;

/// The menu's button that opens the shop.
constexpr const char* kShopDoor = "MenuCanvas/ShopSlot/Open";

/// One screen to check: how to bring a freshly loaded scene to it. False (with `why`) when the
/// scene lacks what the screen needs.
struct CheckedScreen {
    // Joined to the scene's name, this heads the problem lines and is the key by which Checker
    // counts screens, so two missions with the same title count as one.
    std::string name;
    // Runs after the scene has been loaded again, so it must look its objects up anew: a pointer
    // captured while the list was built would belong to the earlier load.
    std::function<bool(Runtime&, std::string&)> show;
};

// The mission is tested before its title is read, so an entry without a mission is not
// dereferenced. Such an entry, or an empty title, is named by its index: index 2 gives "mission
// 2".
std::string TitleOf(const game::MissionData& entry, size_t index) {
    return entry.mission && !entry.mission->title.empty() ? entry.mission->title
                                                          : fmt::format("mission {}", index);
}

/// Rings the phone with the mission at `index`: the first step of every mission screen.
bool Ring(size_t index, std::string& why) {
    game::MissionManager* mm = game::MissionManager::Ins.Get();
    // The comma expression stores the reason and then yields false; the other recipes fail in the
    // same way.
    if (!mm || index >= mm->missionData.size() || !mm->missionData[index].mission)
        return why = fmt::format("no mission manager with a mission {}", index), false;
    mm->ShowPhoneCalling(mm->missionData[index].mission.Get());
    return true;
}

/// Accepts the offered mission and plays on past its cutscene.
bool Play(Runtime& rt, size_t index, std::string& why) {
    // Ring goes first because its success proves that the manager and the mission exist, which the
    // dereferences below rely on.
    if (!Ring(index, why)) return false;
    game::MissionManager& mm = *game::MissionManager::Ins;
    mm.AcceptCall();
    mm.AcceptMission();
    const game::MissionData& entry = mm.missionData[index];
    // A cutscene with a time-out of 4 gives 4 + 0.5 = 4.5 game seconds; an entry without a
    // cutscene plays just the 0.5.
    rt.RunGameSeconds((entry.hasCutScene ? entry.cutSceneTimeOut : 0) + kSettle);
    return true;
}

// Takes the number and titles of the missions from the manager loaded now, while the recipes keep
// an index and fetch the manager again. Two missions give 1 + 2 * 3 + 1 + 3 + 1 = 12 screens; with
// no manager or no missions, 5 remain.
std::vector<CheckedScreen> GameScreens() {
    std::vector<CheckedScreen> screens{{"playing", [](Runtime&, std::string&) { return true; }}};
    const game::MissionManager* mm = game::MissionManager::Ins.Get();
    const size_t missions = mm ? mm->missionData.size() : 0;
    for (size_t i = 0; i < missions; ++i) {
        const std::string title = TitleOf(mm->missionData[i], i);
        // The index is captured by value, since the recipe runs long after this loop has ended.
        screens.push_back({"phone call: " + title, [i](Runtime&, std::string& why) { return Ring(i, why); }});
        screens.push_back({"offer: " + title, [i](Runtime&, std::string& why) {
                               if (!Ring(i, why)) return false;
                               game::MissionManager::Ins->AcceptCall();
                               return true;
                           }});
        screens.push_back(
            {"mission running: " + title, [i](Runtime& rt, std::string& why) { return Play(rt, i, why); }});
    }
    // A count above zero also proves that `mm` is not null.
    if (missions > 0)
        screens.push_back(
            {"goal reached: " + TitleOf(mm->missionData[0], 0), [](Runtime& rt, std::string& why) {
                 if (!Play(rt, 0, why)) return false;
                 game::MissionManager& m = *game::MissionManager::Ins;
                 // A required amount of 5 reports five kills; the frame after them lets the scene
                 // respond before the audit.
                 for (int k = 0; k < m.missionData[0].mission->missionGoal.requiredAmount; ++k)
                     m.EnemyKilled();
                 rt.RunFrames(1);
                 return true;
             }});
    // Wraps a step so that it runs only when a GameManager exists at that moment. The step is
    // copied into the returned function, which outlives this call.
    auto withManager = [](std::function<void(Runtime&, game::GameManager&)> step) {
        return [step](Runtime& rt, std::string& why) {
            if (!game::GameManager::Ins) return why = "no game manager", false;
            step(rt, *game::GameManager::Ins);
            return true;
        };
    };
    screens.push_back({"paused", withManager([](Runtime&, game::GameManager& gm) { gm.Pause(); })});
    // The game seconds played after LevelUp, and after LevelFail below, mean the audit measures
    // what stands on the screen by then, not in the frame of the call.
    screens.push_back({"mission won", withManager([](Runtime& rt, game::GameManager& gm) {
                           gm.LevelUp(0);
                           rt.RunGameSeconds(1.2);
                       })});
    screens.push_back({"mission failed", withManager([](Runtime& rt, game::GameManager& gm) {
                           gm.LevelFail(0);
                           rt.RunGameSeconds(3.2);
                       })});
    // Switches the offer's canvas on directly instead of playing up to it.
    screens.push_back({"car delivery offer", [](Runtime&, std::string& why) {
                           game::missionCarCollectionManager* m =
                               game::missionCarCollectionManager::ins.Get();
                           if (!m || !m->OfferMissionCanvas) return why = "no car-delivery offer", false;
                           m->OfferMissionCanvas->SetActive(true);
                           return true;
                       }});
    return screens;
}

// Counts the steps of the first tutorial manager found. Without one the list is empty, and
// CheckScene falls back to the scene as loaded.
std::vector<CheckedScreen> TutorialScreens() {
    std::vector<CheckedScreen> screens;
    const auto managers = GameObject::FindObjectsOfType<game::TutorialManager>();
    const size_t steps = managers.empty() ? 0 : managers.front()->tutorial.size();
    for (size_t i = 0; i < steps; ++i)
        // Each step shows and hides its items over what the steps before it left.
        screens.push_back({fmt::format("step {}", i + 1), [i](Runtime&, std::string& why) {
                               const auto found = GameObject::FindObjectsOfType<game::TutorialManager>();
                               if (found.empty() || found.front()->tutorial.size() <= i)
                                   return why = "no tutorial manager", false;
                               // For "step 3" `i` is 2, so the entries 0, 1 and 2 are applied in
                               // order.
                               for (size_t k = 0; k <= i; ++k)
                                   found.front()->ItemsOnOff(found.front()->tutorial[k]);
                               return true;
                           }});
    return screens;
}

/// The shop over the menu, opened with its button as a player does, on each tab, with a part on
/// offer, with the not-enough notice and with a character for sale.
std::vector<CheckedScreen> MenuScreens() {
    // Wraps a step so that it starts with the shop already open. The button and the shop are
    // looked up when the recipe runs, and either one missing makes the screen a reported problem.
    auto inShop = [](std::function<void(game::ShopController&)> step) {
        return [step](Runtime& rt, std::string& why) {
            GameObject* door = SceneManager::GetActiveScene().FindByPath(kShopDoor);
            auto* button = door ? door->GetComponent<Button>() : nullptr;
            auto* shop = GameObject::FindObjectOfType<game::ShopController>();
            if (!button || !shop) return why = std::string("no shop behind ") + kShopDoor, false;
            button->Click();
            // One frame passes between the click and the step, so the step acts on a shop that has
            // had a frame to open.
            rt.RunFrames(1);
            step(*shop);
            return true;
        };
    };
    std::vector<CheckedScreen> screens{{"as loaded", [](Runtime&, std::string&) { return true; }}};
    // A menu without a shop has only itself to show.
    if (!GameObject::FindObjectOfType<game::ShopController>()) return screens;
    const char* tabs[] = {"skins", "hats", "glasses"};
    // The tab's number is its position in `tabs`, so the names must stay in the order that
    // SwitchTab numbers them.
    for (int tab = 0; tab < 3; ++tab)
        screens.push_back({std::string("shop: ") + tabs[tab],
                           inShop([tab](game::ShopController& s) { s.SwitchTab(tab); })});
    screens.push_back(
        {"shop: a part on offer", inShop([](game::ShopController& s) { s.ShopButtonClicked(1); })});
    screens.push_back({"shop: not enough coins", inShop([](game::ShopController& s) {
                           s.ShopButtonClicked(3);
                           s.BuyItem();
                       })});
    screens.push_back(
        {"shop: a character for sale", inShop([](game::ShopController& s) { s.NextPlayer(); })});
    return screens;
}

/// Inactive layout elements whose parents are shown: the windows and pop-ups a scene can open.
std::vector<std::string> Panels() {
    std::vector<std::string> out;
    // Held in a std::function so that it can call itself; it descends through active children.
    std::function<void(const GameObject&)> visit = [&](const GameObject& go) {
        const Transform& t = go.GetTransform();
        for (int i = 0; i < t.GetChildCount(); ++i) {
            const GameObject& child = t.GetChild(i).GetGameObject();
            if (!child.IsActiveSelf()) {
                // The descent ends at an inactive child: a closed window holding a closed pop-up
                // gives just the window's path. An inactive child without a UIRect is left out
                // along with what is under it.
                if (child.GetComponent<UIRect>()) out.push_back(child.GetPath());
            } else {
                visit(child);
            }
        }
    };
    // Starting at root canvases keeps a nested canvas from being walked a second time, as its
    // root's walk already passes through it.
    for (const Canvas* c : GameObject::FindObjectsOfType<Canvas>())
        if (Canvas::FindRoot(c->GetGameObject()) == c) visit(c->GetGameObject());
    return out;
}

/// Paths of every layout object shown now.
void NoteShown(std::set<std::string>& seen) {
    // Activity is judged through the parents: an object switched on under a hidden parent is not
    // on the screen and is not noted.
    for (const UIRect* r : GameObject::FindObjectsOfType<UIRect>())
        if (r->GetGameObject().IsActiveInHierarchy()) seen.insert(r->GetGameObject().GetPath());
}

// Carries the screen and problem totals across scenes and profiles. It refers to the Runtime
// without owning it, so the Runtime must outlive it.
class Checker {
public:
    explicit Checker(Runtime& rt) : rt_(rt) {}

    /// Checks one scene's screens in every profile; false when the scene cannot be loaded.
    bool CheckScene(int index) {
        for (const Profile& profile : kProfiles) {
            SystemInfo::SetHandheld(profile.handheld);
            if (!CheckScene(index, profile)) return false;
        }
        return true;
    }

    // Counts distinct names, so a screen checked in both profiles is one screen here.
    [[nodiscard]] int Screens() const { return static_cast<int>(screens_.size()); }
    [[nodiscard]] int Problems() const { return problems_; }

private:
    // Runs the scripted screens first and the leftover panels after them, because `seen` is
    // complete enough to skip a panel only once the scripts have run. It starts empty for each
    // profile.
    bool CheckScene(int index, const Profile& profile) {
        const std::string scene = rt_.GetSceneManager().SceneName(index);
        // This load serves to build the lists below; CheckScreen loads the scene again for itself.
        if (!Load(index)) return false;
        std::vector<CheckedScreen> screens = scene == "Game"       ? GameScreens()
                                             : scene == "Tutorial" ? TutorialScreens()
                                             : scene == "Menu"     ? MenuScreens()
                                                                   : std::vector<CheckedScreen>{};
        if (screens.empty()) screens.push_back({"as loaded", [](Runtime&, std::string&) { return true; }});
        // Taken before a recipe has opened anything, and kept as paths because these objects do
        // not last through the reloads.
        const std::vector<std::string> panels = Panels();
        std::set<std::string> seen;
        for (const CheckedScreen& screen : screens)
            if (!CheckScreen(index, scene, profile, screen, seen)) return false;
        // Whatever the scripted screens never opened is opened on its own.
        for (const std::string& path : panels) {
            if (seen.contains(path)) continue;
            const CheckedScreen alone{path + " shown", [path](Runtime&, std::string& why) {
                                          GameObject* panel = SceneManager::GetActiveScene().FindByPath(path);
                                          if (!panel) return why = "gone after loading", false;
                                          panel->SetActive(true);
                                          return true;
                                      }};
            if (!CheckScreen(index, scene, profile, alone, seen)) return false;
        }
        return true;
    }

    // Prints the loader's error and returns false, which passes up through the callers and ends
    // the run with exit code 2.
    bool Load(int index) {
        std::string error;
        if (!rt_.GetSceneManager().LoadNow(index, error)) {
            std::fprintf(stderr, "skyhook check-layout: %s\n", error.c_str());
            return false;
        }
        rt_.RunGameSeconds(kSettle);
        return true;
    }

    // One load serves all of the profile's sizes: the recipe runs once, then the screen is resized
    // and audited in place. False means the scene failed to load, not that the layout has
    // problems.
    bool CheckScreen(int index, const std::string& scene, const Profile& profile,
                     const CheckedScreen& screen, std::set<std::string>& seen) {
        if (!Load(index)) return false;
        screens_.insert(scene + " / " + screen.name);
        std::string why;
        if (!screen.show(rt_, why)) {
            // A recipe that fails counts as one problem and the check goes on, so it leads to exit
            // code 1, not 2.
            Report(fmt::format("{} / {}: cannot be shown: {}", scene, screen.name, why));
            return true;
        }
        for (const ScreenSize& size : profile.sizes) {
            Screen::SetSize(size.width, size.height);
            // A frame at this size: markers and anything placed per frame follow the screen.
            rt_.RunFrames(1);
            NoteShown(seen);
            std::vector<LayoutAudit::KeepOut> keepOut;
            const Camera* camera = Camera::GetMain();
            // The hero is kept clear while he is played; on the pause and level-end screens
            // (the MREC's) play has stopped.
            const game::GameManager* gm = game::GameManager::Ins.Get();
            // A missing GameManager counts as play going on. Without a camera, a hero or a figure
            // on the screen the audit still runs, with nothing to keep clear.
            if (const GameObject* hero = GameObject::FindWithTag("Player"); camera && hero && !(gm && gm->timeStop))
                if (const std::optional<Rect> figure = camera->GetScreenRect(*hero))
                    keepOut.push_back({"the hero " + hero->GetPath(), *figure});
            for (const std::string& issue : LayoutAudit::Inspect(keepOut))
                Report(fmt::format("{} / {} / {} ({} x {}): {}", scene, screen.name, size.name, size.width,
                                   size.height, issue));
        }
        return true;
    }

    // Counts lines, not causes: the same fault at all four shapes adds 4.
    void Report(const std::string& line) {
        ++problems_;
        std::printf("%s\n", line.c_str());
    }

    Runtime& rt_;
    std::set<std::string> screens_;
    int problems_ = 0;
};

}  // namespace

int LayoutCheck::Run(const ProgramOptions& options) {
    RuntimeOptions ro;
    ro.seed = options.seed;
    ro.fps = options.fps;
    ro.contentDir = options.contentDir;
    // The check plays from a fresh installation, and never touches a player's progress.
    const bool ownData = options.dataDir.empty();
    // The process id in the name keeps two checks running at once apart: process 4242 uses
    // skyhook-layout-4242. A folder given by the caller is used as it is.
    ro.dataDir = ownData
                     ? std::filesystem::temp_directory_path() / fmt::format("skyhook-layout-{}", ::getpid())
                     : options.dataDir;
    // Keeps log lines out of the problem list; load errors are printed to stderr directly instead.
    Log::SetConsole(false);
    int code = 0;
    {
        // Lives in a block of its own so that it is destroyed before its data folder is removed
        // below.
        Runtime rt(ro);
        std::string error;
        // Scenes are addressed by their index in the build order, so it has to be read before the
        // loop.
        if (!rt.GetSceneManager().ReadBuildOrder(error)) {
            std::fprintf(stderr, "skyhook check-layout: %s\n", error.c_str());
            return 2;
        }
        Checker checker(rt);
        for (int i = 0; i < rt.GetSceneManager().SceneCount() && code == 0; ++i)
            if (!checker.CheckScene(i)) code = 2;
        // Undoes the size and the handheld flag that the last profile left set.
        Screen::Reset();
        SystemInfo::SetHandheld(ro.handheld);
        // The summary is printed only after all scenes have loaded; a run cut short by a load
        // error ends without a verdict.
        if (code == 0) {
            const std::string verdict =
                checker.Problems() ? fmt::format("{} problems", checker.Problems()) : std::string("all fit");
            std::printf("check-layout: %d screens of %d scenes at %zu sizes and as on a phone: %s\n",
                        checker.Screens(), rt.GetSceneManager().SceneCount(), std::size(kSizes),
                        verdict.c_str());
            code = checker.Problems() ? 1 : 0;
        }
    }
    std::error_code ec;
    // With an error code passed in, a failed removal neither throws nor changes the result.
    if (ownData) std::filesystem::remove_all(ro.dataDir, ec);
    std::fflush(stdout);
    return code;
}

}  // namespace sky
