#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

/// One step of a scenario as read, with the place it was written.
struct ScenarioStep {
    nlohmann::json json;
    /// wait, waitReal, call, click, key, set, until, expect or screenshot.
    std::string kind;
    /// The file the step was written in and its place there ("/steps/3").
    std::filesystem::path file;
    std::string at;
};

/// A scenario file read and checked in full, the steps of its includes in place.
struct Scenario {
    std::string name;
    std::optional<uint64_t> seed;
    std::optional<int> fps;
    std::optional<std::string> scene;
    /// Values written to the fresh store before anything loads: texts and integers by key.
    nlohmann::json store = nlohmann::json::object();
    std::vector<ScenarioStep> steps;
};

/// Reads a scenario file (see the README's "Scenarios") and checks all of it before anything runs,
/// so a wrong scenario never half-runs: its JSON, every step's kind and properties, paths, types,
/// fields and operations, argument types, times, store values, and the files it includes.
class ScenarioReader {
public:
    /// Longest wait, hold or timeout of one step, in seconds.
    static constexpr double kMaxSeconds = 3600;

    /// Reads `file`; false with one line "file: at /json/path: reason" when anything in it, or in
    /// a file it includes, is wrong.
    static bool Read(const std::filesystem::path& file, Scenario& out, std::string& error);

    /// "file: at /steps/3/call" for a place inside a step, as error lines name it.
    [[nodiscard]] static std::string Where(const ScenarioStep& step, std::string_view inside = {});
};

}  // namespace sky
