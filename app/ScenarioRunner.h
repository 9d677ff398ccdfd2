#pragma once
#include <filesystem>

#include "app/Program.h"

namespace sky {

/// Runs a scenario file (see the README's "Scenarios"): sets up the store, loads the scene,
/// performs the steps, writes a JSON report. Headless by default; `window` plays it in the game's
/// window on the virtual clock, where screenshot steps write what the player sees. Exit code 0
/// when every expectation holds, 1 when one fails, 2 when the scenario itself is wrong or cannot be
/// run as written (file, place and reason on one line), or the report cannot be written.
class ScenarioRunner {
public:
    /// Runs `file`, writing the report to `reportPath` (none when empty); the exit code.
    static int Run(const std::filesystem::path& file, const ProgramOptions& options,
                   const std::filesystem::path& reportPath, bool window = false);
};

}  // namespace sky
