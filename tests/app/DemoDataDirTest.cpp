/*
 * Runs DemoDataDir through its cycle of Prepare, a Store opened in the folder, and Finish, and
 * checks which existing folders it agrees to reuse. A store that a demo left and nobody touched
 * may be started over; any of the other folders tried here must be refused with its bytes
 * unchanged. The last test asks the same of Demo::Run, which must give up with exit code 2.
 */
#include "app/DemoDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/Demo.h"
#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "support/KilledProcess.h"
#include "support/TestWorld.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

// Every file in the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keyed by file name, so two snapshots compare equal whatever order the directory is listed
    // in. Subfolders are not descended into.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
    }
    return files;
}

// What a demo run does with its folder, with `coins` standing for its play.
bool DemoRun(const fs::path& requested, int coins, std::string& error) {
    DemoDataDir folder;
    if (!folder.Prepare(requested, error)) return false;
    {
        // The inner scope closes the store before Finish looks at the folder. Reading -1, the
        // fallback, proves that Prepare left no coins from an earlier run.
        Store store(folder.Path());
        EXPECT_EQ(store.GetInt("coins", -1), -1) << "the demo must start from a fresh store";
        store.SetInt("coins", coins);
    }
    return folder.Finish(error);
}

class DemoDataDirTest : public ::testing::Test {
protected:
    void SetUp() override { Log::ClearCaptured(); }

    test::TempDir root_;
    // Initialised from root_, so it must stay declared after it. The folder itself is not created
    // here.
    fs::path dir_ = root_.Path() / "demo-data";
};

TEST_F(DemoDataDirTest, WithoutAFolderTheDemoPlaysInATemporaryOneAndRemovesIt) {
    fs::path used;
    {
        DemoDataDir folder;
        std::string error;
        ASSERT_TRUE(folder.Prepare({}, error)) << error;
        used = folder.Path();
        ASSERT_TRUE(fs::is_directory(used));
        // The unnamed store is destroyed at the end of this statement, so it is closed before
        // Finish.
        Store(used).SetInt("coins", 5);
        EXPECT_TRUE(folder.Finish(error)) << error;
    }
    EXPECT_FALSE(fs::exists(used));
}

TEST_F(DemoDataDirTest, TheDemoStartsOverOnlyTheStoreItLeftUnchanged) {
    std::string error;
    ASSERT_TRUE(DemoRun(dir_, 100, error)) << error;
    EXPECT_EQ(Store(dir_).GetInt("coins"), 100);  // left for a look afterwards
    // This second run passes only if Prepare emptied the store holding 100 coins, because DemoRun
    // expects to read -1 before it writes.
    ASSERT_TRUE(DemoRun(dir_, 200, error)) << error;
    EXPECT_EQ(Store(dir_).GetInt("coins"), 200);
}

TEST_F(DemoDataDirTest, AFolderWithSomeoneElsesProgressIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
    };
    const std::vector<Case> cases = {
        {"a player's store", [](const fs::path& dir) { Store(dir).SetInt("coins", 250); }},
        {"a demo's store the player played on",
         [](const fs::path& dir) {
             std::string error;
             // A failing ASSERT returns from this lambda and not from the test, and it compiles
             // only because the lambda returns void.
             ASSERT_TRUE(DemoRun(dir, 100, error)) << error;
             // Changes the store after the demo's Finish, so the folder no longer matches what the
             // demo left.
             Store(dir).SetInt("coins", 250);
         }},
        {"a demo's store killed before it closed",
         [](const fs::path& dir) {
             std::string error;
             ASSERT_TRUE(DemoRun(dir, 100, error)) << error;
             // The store is made with new and never deleted, so no destructor closes it before the
             // process is killed.
             ASSERT_TRUE(test::RunThenKill([&] { (new Store(dir))->SetInt("coins", 250); }));
         }},
        {"only a leftover WAL",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             // There is no database file beside it: the log alone must be enough for a refusal.
             std::ofstream(dir / "progress.db-wal") << "a log of writes";
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path dir = root_.Path() / ("case" + std::to_string(i));
        c.make(dir);
        // Taken after the case is built and before Prepare, so the comparison below covers names
        // and bytes of the files in the folder.
        const auto before = Contents(dir);
        DemoDataDir folder;
        std::string error;
        EXPECT_FALSE(folder.Prepare(dir, error));
        EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
        EXPECT_NE(error.find("never replaces"), std::string::npos) << error;
        EXPECT_EQ(Contents(dir), before);
    }
}

TEST_F(DemoDataDirTest, TheDemoRefusesAPlayersFolderBeforePlaying) {
    Store(dir_).SetInt("coins", 250);
    const auto before = Contents(dir_);
    ProgramOptions options;
    options.dataDir = dir_;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Demo::Run(options, {}), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(dir_.string()), std::string::npos) << said;
    EXPECT_EQ(Contents(dir_), before);
    // Read after the bytes were compared, so that opening the store cannot disturb that
    // comparison.
    EXPECT_EQ(Store(dir_).GetInt("coins"), 250);
}

}  // namespace
}  // namespace sky
