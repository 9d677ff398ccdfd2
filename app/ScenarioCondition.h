#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace sky {

/// The condition of an `expect` or `until` step: `{"path": P, COMPARISON: V}` with one comparison
/// of is, gte, lte, between, near (with `within`), active or contains, optionally `"not": true`.
/// A compared value may be a constant or `{"path": P, "plus": N}`, read when the step runs.
class ScenarioCondition {
public:
    /// Checks a condition before running; on failure `at` gets the place in it ("/between/1").
    static bool Check(const nlohmann::json& condition, std::string& at, std::string& why);

    /// Whether the condition holds now; when not, `why` says what was seen. `scenarioError` is set
    /// when the scenario itself is at fault (a data asset that does not exist, say).
    static bool Holds(const nlohmann::json& condition, std::string& why, bool& scenarioError);
};

}  // namespace sky
