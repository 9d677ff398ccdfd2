#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/DemoPilot.h"

namespace sky {

class DemoMission;
class DemoShop;
class DemoTimeline;
class Runtime;

/// A player's whole session, frame by frame, with a player's inputs only (keys, the mouse, screen
/// buttons clicked by their object paths): the boot bar, the menu (the coin counter read), Play,
/// the loading bar, the Game scene's missions up to a won kill mission (the double-cash video
/// watched on its success screen, then continue), Pause and Home, the boot bar again, the menu
/// with the earned coins, the shop (a part bought with them), and Exit. Mission only: the Game scene's
/// missions alone, as a run that starts in the Game scene.
class DemoSession {
public:
    enum class Result { Playing, Won, Failed };

    DemoSession(Runtime& runtime, DemoTimeline& timeline, uint64_t seed, bool missionOnly);
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    /// Loads the first scene (boot, or the Game scene for mission only); false with `error`.
    bool Start(std::string& error);
    /// One frame of the game, then the player's inputs for the next one (Act). Won once the
    /// session is over (the game quit from the menu, or for mission only the kill mission won).
    Result Frame();
    /// The player's look at the frame just played and the inputs for the next one.
    Result Act();
    /// The part of the session under way: "boot", "menu", "loading", "game", "home", "shop" or
    /// "quit".
    [[nodiscard]] const char* Phase() const;
    /// Why the session failed.
    [[nodiscard]] const std::string& Failure() const { return failure_; }
    /// Lets go of every key the player holds.
    void Release() { pilot_.Release(); }

private:
    enum class Stage { Boot, Menu, Loading, Game, Home, BootAgain, MenuAgain, Shop, Exit, Quit };

    /// The menu's steps once its coin counter has settled; true once it is done with the menu.
    bool InMenu(bool again);
    void Go(Stage stage);

    Runtime& runtime_;
    DemoTimeline& timeline_;
    uint64_t seed_;
    bool missionOnly_;
    DemoPilot pilot_;
    std::unique_ptr<DemoMission> mission_;
    std::unique_ptr<DemoShop> shop_;
    Stage stage_ = Stage::Boot;
    double stageStart_ = 0;
    /// The stage's one-time line (the bar half full, the ad over the menu) was said.
    bool saidOnce_ = false;
    int menuCoins_ = 0;
    std::string failure_;
};

}  // namespace sky
