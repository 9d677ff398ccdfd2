#pragma once
#include <filesystem>

#include "app/Program.h"

namespace sky {

/// What `skyhook demo` plays and how.
struct DemoSettings {
    /// Seconds of game time the session (or the mission) must be over in.
    double timeLimit = 900;
    /// Only the Game scene's first missions, started in the Game scene, up to a won kill mission.
    bool missionOnly = false;
    /// When set, a PNG of the screen at each step of the timeline goes into this folder (drawn in an
    /// offscreen window; the timeline stays as it is headless).
    std::filesystem::path shots;
};

/// `skyhook demo`: plays a player's session headless with a player's inputs (see DemoSession) and
/// prints its timeline. Exit code 0 once it is over and won, 1 with the reason when it is not over
/// in time, the hero died or a picture could not be written, 2 when the data folder may not be used
/// (see DemoDataDir), the scene does not load, or no window or picture folder can be had.
class Demo {
public:
    /// Plays in a fresh store: in `options.dataDir` when given (never over a player's progress),
    /// else in a temporary folder removed afterwards.
    static int Run(const ProgramOptions& options, const DemoSettings& settings);
};

}  // namespace sky
