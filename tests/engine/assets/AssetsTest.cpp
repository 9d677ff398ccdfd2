/*
 * Writes JSON texts to a temporary file, parses each with Assets::ParseFile, and checks the
 * returned flag together with the start of the error line. A file that was never written goes
 * through the same call last.
 */
#include "engine/assets/Assets.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(AssetsTest, ParsingAnyFileGivesOneLineWithThePlaceAndNeverThrows) {
    test::TempDir dir;
    const struct {
        const char* text;
        std::string error;  // after "FILE: "; empty: parses
    } cases[] = {
        {R"({"a": [1, 2]})", ""},
        {"", "line 1, column 1: malformed JSON (syntax error while parsing value"},
        {"{\n  \"a\": 1,\n  \"b\": 1e400\n}", "line 3, column 8: the number 1e400 is too large"},
        {"{\"a\": tru}", "line 1, column 11: malformed JSON (last read"},
        {nullptr, "values nested more than 64 levels deep"},
    };
    // One level past the limit of 64; the table marks this case with a null text because the
    // string is built at run time.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.Path() / "f.json";
        test::WriteFile(file, c.text ? c.text : deep);
        nlohmann::json out;
        std::string error;
        const bool ok = Assets::ParseFile(file, out, error);
        EXPECT_EQ(ok, c.error.empty()) << error;
        if (!c.error.empty()) {
            // rfind from position 0 can match only at the very start, so this is a prefix test and
            // more text may follow.
            EXPECT_EQ(error.rfind(file.string() + ": " + c.error, 0), 0u) << error;
        }
    }
    std::string error;
    nlohmann::json out;
    EXPECT_FALSE(Assets::ParseFile(dir.Path() / "missing.json", out, error));
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace sky
