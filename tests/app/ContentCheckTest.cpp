/*
 * Damages a fresh copy of the shipped content in one way per table row and expects
 * ContentCheck::Problems to answer with that file, the place in it and the reason. The
 * parameterised test gives every row its own temporary copy, so rows cannot affect each other and
 * the shipped folder is not written to. Two plain tests complete the table: the untouched content
 * must give an empty list, and a headless start on a copy must exit with 0 before the copy is
 * edited and with 2 afterwards.
 */
#include "app/ContentCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/Program.h"
#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The shipped content folder.
fs::path ShippedContent() {
    // The world lives just long enough to be asked for its content folder. The path is made
    // absolute and returned by value, so it stays usable after the world is gone.
    test::TestWorld world;
    return fs::absolute(world.Rt().GetAssets().ContentDir());
}

// Reads in binary mode, so the bytes arrive unconverted. A file that cannot be opened gives an
// empty text, which makes json::parse in Edit throw instead of letting a mistyped file name pass.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A copy of the shipped content with one file changed.
class ContentCopy {
public:
    // dir_ is constructed before this body runs, so the target folder already exists and receives
    // the contents of the shipped folder. Without the recursive option the subfolders, such as
    // scenes and assets, would stay behind.
    ContentCopy() { fs::copy(ShippedContent(), dir_.Path(), fs::copy_options::recursive); }
    [[nodiscard]] const fs::path& Path() const { return dir_.Path(); }
    void Write(const std::string& file, std::string_view text) const { test::WriteFile(dir_.Path() / file, text); }
    void Edit(const std::string& file, const std::function<void(json&)>& change) const {
        json doc = json::parse(ReadText(dir_.Path() / file));
        change(doc);
        Write(file, doc.dump());
    }

private:
    test::TempDir dir_;
};

// One way to break the content together with the report it must cause.
struct Mutation {
    const char* name;
    std::function<void(const ContentCopy&)> apply;
    /// Expected in one problem line, after the file's path: "FILE: at /place: reason".
    const char* file;
    // Compared as the beginning of what follows the path, so it may stop early: "-1 is not a
    // PrimitiveType value" leaves out the range that the 9999 row spells out.
    const char* problem;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name; otherwise a
    // failure would show the raw bytes of the struct.
    friend void PrintTo(const Mutation& m, std::ostream* os) { *os << m.name; }
};

const char* const kScene = "scenes/Game.json";
const char* const kSettings = "assets/settings/GameSettings.json";

// The change is captured by value because the returned function runs long after this call has
// ended.
auto EditScene(std::function<void(json&)> change) {
    return [change](const ContentCopy& c) { c.Edit(kScene, change); };
}
auto EditFile(const char* file, std::function<void(json&)> change) {
    return [file, change](const ContentCopy& c) { c.Edit(file, change); };
}
// Just the pointers are captured, so both texts must outlive the table. String literals and the
// constants above do.
auto WriteFile(const char* file, const char* text) {
    return [file, text](const ContentCopy& c) { c.Write(file, text); };
}
// Finds the component by fixed position, and the rows using it repeat that position in
// "/objects/1/components/1". Reordering the scene means changing both. On a short array,
// operator[] of a non-const json pads with nulls instead of throwing, so a wrong index would not
// stop here.
json& GroundRenderer(json& scene) { return scene["objects"][1]["components"][1]; }

// Columns count from 1. In the NumberTooLarge text the first digit of 1e400 is character 39; the
// truncated settings are 33 characters long, so their error sits one past the end, at 34.
// IgnoredPairWrapsPastInt uses 4294967304, which is 2^32 + 8: cut to 32 bits it would become the
// valid layer 8, so the range has to be checked before narrowing.
const Mutation kMutations[] = {
    {"NameIsANumber", EditScene([](json& s) { s["objects"][0]["name"] = 5; }), kScene,
     "at /objects/0/name: expected a text"},
    {"SiteTemplateNameIsANumber", EditFile("templates/MissionSiteLostPackages.json", [](json& t) { t["name"] = 5; }),
     "templates/MissionSiteLostPackages.json", "at /name: expected a text"},
    {"TemplateIsNotAnObject", WriteFile("templates/Building.json", "[1, 2]"), "templates/Building.json",
     "at /: an object description must be a JSON object"},
    {"NumberTooLarge", WriteFile(kSettings, R"({"type": "GameSettings", "timeScale": 1e400})"), kSettings,
     "line 1, column 39: the number 1e400 is too large"},
    {"MeshPastTheTable", EditScene([](json& s) { GroundRenderer(s)["mesh"] = 9999; }), kScene,
     "at /objects/1/components/1/mesh: 9999 is not a PrimitiveType value (0 to 4)"},
    {"MeshNegative", EditScene([](json& s) { GroundRenderer(s)["mesh"] = -1; }), kScene,
     "at /objects/1/components/1/mesh: -1 is not a PrimitiveType value"},
    {"MeshPastInt", EditScene([](json& s) { GroundRenderer(s)["mesh"] = 99999999999; }), kScene,
     "at /objects/1/components/1/mesh: 99999999999 is not a PrimitiveType value"},
    {"DrawDistanceNegative", EditScene([](json& s) { GroundRenderer(s)["drawDistance"] = -5; }), kScene,
     "at /objects/1/components/1/drawDistance: -5 units; 0 (any distance) or more"},
    {"FacadePatternUnknown",
     EditFile("assets/city/FacadeWindowTexture.json", [](json& t) { t["pattern"]["kind"] = "bricks"; }),
     "assets/city/FacadeWindowTexture.json", "at /pattern/kind: unknown pattern \"bricks\""},
    {"PositionOutsideTheWorld", EditScene([](json& s) { s["objects"][1]["position"] = {0, 0, 30000}; }), kScene,
     "at /objects/1/position/2: 30000 is out of range (-20000 to 20000)"},
    {"SettingsTruncated", WriteFile(kSettings, R"({ "type": "GameSettings", "timeSc)"), kSettings,
     "line 1, column 34: malformed JSON"},
    {"SettingsEmpty", WriteFile(kSettings, ""), kSettings, "line 1, column 1: malformed JSON"},
    {"SettingsNotAnObject", WriteFile(kSettings, "[]"), kSettings, "at /: a data asset is an object with a \"type\""},
    {"SettingsUnknownField", EditFile(kSettings, [](json& j) { j["speed"] = 3; }), kSettings,
     "at /speed: GameSettings has no field \"speed\""},
    {"SettingsOutOfRange", EditFile(kSettings, [](json& j) { j["SFXVolume"] = 3; }), kSettings,
     "at /SFXVolume: 3 must be 0 to 1"},
    {"LayerNameNotAText", WriteFile("layers.json", R"({"layers": {"8": 5}})"), "layers.json",
     "at /layers/8: expected a non-empty name"},
    {"LayerPastTheTable", WriteFile("layers.json", R"({"layers": {"40": "X"}})"), "layers.json",
     "at /layers/40: not a layer index from 0 to 31"},
    {"MaskPastTheTable", WriteFile("layers.json", R"({"collidesOnlyWith": {"13": [99]}})"), "layers.json",
     "at /collidesOnlyWith/13/0: 99 is out of range (0 to 31)"},
    {"IgnoredPairWrapsPastInt", WriteFile("layers.json", R"({"ignore": [[4294967304, 9]]})"), "layers.json",
     "at /ignore/0/0: 4294967304 is out of range"},
    {"LayerNamedTwice", WriteFile("layers.json", R"({"layers": {"8": "Player", "9": "Player"}})"), "layers.json",
     "at /layers/9: layers 8 and 9 are both named \"Player\""},
    {"ApplicationTruncated", WriteFile("application.json", R"({ "ident)"), "application.json",
     "line 1, column 9: malformed JSON"},
    {"ApplicationNotAnObject", WriteFile("application.json", "[]"), "application.json",
     "at /: expected an object with an \"identifier\""},
    {"ApplicationUnknownField", WriteFile("application.json", R"({"identifier": "com.a.b", "foo": 1})"),
     "application.json", "at /foo: unknown key \"foo\""},
    {"BuildUnknownField", WriteFile("build.json", R"({"scenes": ["Game"], "foo": 1})"), "build.json",
     "at /foo: unknown key \"foo\""},
    {"BuildNamesAMissingScene", WriteFile("build.json", R"({"scenes": ["Game", "Nowhere"]})"), "build.json",
     "at /scenes/1: no scene file"},
    {"ProjectileTemplateBroken",
     EditFile("templates/ProjectileBolt.json", [](json& t) { t["components"][0]["bogus"] = 1; }),
     "templates/ProjectileBolt.json", "at /components/0/bogus: Rigidbody has no field \"bogus\""},
    {"EnemyConfiguredWrong",
     EditFile("templates/EnemyRobot.json",
              [](json& t) {
                  // The component is found by its type, yet the expected place says /components/5,
                  // so moving HealthController within the template changes the text to expect.
                  for (json& c : t["components"])
                      if (c["type"] == "HealthController") c["maxHealth"] = 0;
              }),
     "templates/EnemyRobot.json", "at /components/5/maxHealth: 0 must be above 0"},
    {"NestedTooDeep",
     [](const ContentCopy& c) {
         // Seventy balanced brackets inside the object nest 71 deep, past the limit of 64, while
         // the text remains well-formed JSON. The depth is therefore what must be reported, not
         // the syntax.
         c.Write("templates/Building.json", R"({"name": "B", "x": )" + std::string(70, '[') + std::string(70, ']') + "}");
     },
     "templates/Building.json", "values nested more than 64 levels deep"},
};

class ContentMutationTest : public ::testing::TestWithParam<Mutation> {};

TEST_P(ContentMutationTest, CheckingReportsTheProblemWithItsFileAndPlace) {
    const Mutation& m = GetParam();
    ContentCopy content;
    m.apply(content);
    const std::vector<std::string> problems = ContentCheck::Problems(content.Path());
    // The path must be spelled as it was handed to Problems, since the reports are compared as
    // text.
    const std::string expected = (content.Path() / m.file).string() + ": " + m.problem;
    bool found = false;
    // A substring match on each line; further problems in the list do not fail the test.
    for (const std::string& line : problems) found = found || line.find(expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected \"" << expected << "\" among:\n" << ::testing::PrintToString(problems);
}

// The row's name becomes the last part of the test's name, so it has to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Content, ContentMutationTest, ::testing::ValuesIn(kMutations),
                         [](const auto& info) { return std::string(info.param.name); });

// Comparing with an empty vector instead of calling empty() makes a failure print the problems
// found.
TEST(ContentCheckTest, TheShippedContentIsClean) {
    EXPECT_EQ(ContentCheck::Problems(ShippedContent()), std::vector<std::string>{});
}

/// Exit code of `skyhook --headless --frames 1` on a content folder.
int StartHeadless(const fs::path& content) {
    // Each start gets a data folder of its own that is removed on return, so no saved progress
    // carries over to the next start.
    test::TempDir data;
    const std::string contentDir = content.string(), dataDir = data.Path().string();
    // The array holds pointers into contentDir and dataDir, which is why both are named variables
    // that live until Main returns.
    const char* argv[] = {"skyhook", "--headless", "--frames", "1", "--content-dir", contentDir.c_str(),
                          "--data-dir", dataDir.c_str()};
    Log::SetConsole(false);
    // Drops the lines of earlier starts, so what the caller finds in the log afterwards comes from
    // this one.
    Log::ClearCaptured();
    return Program::Main(static_cast<int>(std::size(argv)), const_cast<char**>(argv));
}

// The same copy is started twice: the 0 of the first start shows that the edit, and not the
// copying, causes the 2 of the second.
TEST(ContentCheckTest, AContentSetThatIsWrongAtStartUpStopsStartUpWithExitTwo) {
    ContentCopy content;
    EXPECT_EQ(StartHeadless(content.Path()), 0);
    // Settings of another type, asked for by name while the first scene wakes up.
    content.Edit(kSettings, [](json& j) { j["type"] = "Mission"; });
    EXPECT_EQ(StartHeadless(content.Path()), 2);
    EXPECT_TRUE(Log::Contains((content.Path() / kSettings).string() +
                              ": at /type: a GameSettings is expected here; the file holds a Mission"));
    EXPECT_TRUE(Log::Contains("1 problem with the content"));
}

}  // namespace
}  // namespace sky
