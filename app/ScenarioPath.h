#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sky {

/// Addresses of a scenario: `Type.field` (first active component of that type, or a static
/// member), an object path `A/B/C`, `A/B/C:Type.field`, and the prefixes `store:KEY`, `log:`,
/// `analytics:`, `ads:`. Resolved against whatever scene is loaded at that moment.
class ScenarioPath {
public:
    struct Value {
        bool ok = false;
        std::string error;
        nlohmann::json value;
        bool active = false;  // for object paths: active in the hierarchy
    };

    /// Checks what can be checked before running (types, fields, operations, prefixes).
    static bool CheckPath(std::string_view path, std::string& why);
    static bool CheckOperation(std::string_view call, std::string& why);
    static bool CheckKey(std::string_view key, std::string& why);

    [[nodiscard]] static Value Read(std::string_view path);
    static bool Set(std::string_view path, const nlohmann::json& value, std::string& why);
    /// Runs `Type.Operation` or `path:Type.Operation` with at most one argument.
    static bool Call(std::string_view call, const nlohmann::json& args, std::string& why);
    /// Clicks the button on the object at that path as a player would.
    static bool Click(std::string_view path, std::string& why);
    static bool PressKey(std::string_view key, bool down, std::string& why);
};

}  // namespace sky
