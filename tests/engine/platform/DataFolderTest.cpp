/*
 * Checks how the default data folder is chosen from XDG_DATA_HOME and HOME, changing both
 * variables for the test and putting them back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/DataFolder.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, FollowsXdgThenHome) {
    // An optional keeps an unset variable apart from an empty one, and the string is a copy that
    // later setenv calls cannot disturb.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME");
    const std::optional<std::string> home = saved("HOME");

    struct Case {
        // Null means the variable is unset for this case; empty and relative values must fall back
        // to HOME just the same.
        const char* xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/skyhook"},
        {nullptr, "/home/ada/.local/share/skyhook"},
        {"", "/home/ada/.local/share/skyhook"},
        {"relative/data", "/home/ada/.local/share/skyhook"},
    };
    setenv("HOME", "/home/ada", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        restore("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        // EXPECT rather than ASSERT, so a failing case still reaches the restore calls below.
        EXPECT_EQ(DataFolder::Default(), c.expected);
    }
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
}  // namespace sky
