#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/core/TypeInfo.h"

namespace sky {

/// Addresses of a scenario (see the README's "Scenarios"): `Type.field`, an object path `A/B/C`,
/// `A/B/C:Type.field`, `asset:NAME:Type.field`, and the prefixes `store:KEY`, `log:`, `sound:`,
/// `links:`, `analytics:`, `ads:`, `count:NAME`, `count:tag:TAG` and `distance:A,B`. Resolved
/// against whatever scenes are loaded at that moment.
class ScenarioPath {
public:
    struct Value {
        bool ok = false;
        /// Set with `ok` false when the scenario itself is at fault (no such asset, parameter...).
        bool scenarioError = false;
        std::string error;
        nlohmann::json value;
        bool active = false;  // for object paths: active in the hierarchy
    };

    /// Checks what can be checked before running (prefixes, types, fields); `writing` for the
    /// target of a `set`.
    static bool CheckPath(std::string_view path, bool writing, std::string& why);
    /// Checks a plain object path ("A/B/C"), as `click` takes.
    static bool CheckObjectPath(std::string_view path, std::string& why);
    /// Checks `Type.Operation` or `path:Type.Operation`; `arg` gets the kind of its argument.
    static bool CheckOperation(std::string_view call, ArgKind& arg, std::string& why);
    /// Checks a key name ("W", "Space", "Mouse0").
    static bool CheckKey(std::string_view key, std::string& why);
    /// Checks a value a `set` writes to `store:KEY`: a text, or an integer the store can hold.
    static bool CheckStoreValue(const nlohmann::json& value, std::string& why);

    /// The value at the path now.
    [[nodiscard]] static Value Read(std::string_view path);
    /// Writes the value at the path; on failure `at` gets the place in the step that is wrong
    /// ("/set", or "/value/0/min" inside the value) and `why` the reason.
    static bool Set(std::string_view path, const nlohmann::json& value, std::string& at, std::string& why);
    /// Runs `Type.Operation` or `path:Type.Operation` with at most one argument; `at` as for Set.
    static bool Call(std::string_view call, const nlohmann::json& args, std::string& at, std::string& why);
    /// Clicks the button on the object at that path as a player would.
    static bool Click(std::string_view path, std::string& why);
    /// Presses or releases a key by name.
    static bool PressKey(std::string_view key, bool down, std::string& why);
};

}  // namespace sky
