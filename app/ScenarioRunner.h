#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Program.h"

namespace sky {

/// Runs a scenario file headless (see README "Scenarios"): sets up the store, loads the scene,
/// performs the steps, writes a JSON report. Exit code 0 when every expectation holds, 1 when one
/// fails, 2 when the file itself is wrong (file, place and reason on one line).
class ScenarioRunner {
public:
    static int Run(const std::filesystem::path& file, const ProgramOptions& options,
                   const std::filesystem::path& reportPath);
};

}  // namespace sky
