/*
 * Checks the simulated Firebase SDK through what it leaves in the analytics log. Events are first
 * tested against the naming rules; a refused one is logged at once with its reason, while a valid
 * one is held until collection is switched on. The dependency check answers later, on the frame
 * loop, and crash records left in the data folder by an earlier run are logged as fatal events
 * once reporting is enabled.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "services/AnalyticsLog.h"
#include "services/FirebaseSdk.h"
#include "support/ContentFolder.h"
#include "engine/runtime/Runtime.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace sky::services {
namespace {

struct NameCase {
    const char* name;
    const char* reason;  // part of the reason, or empty when the service takes the name
};

TEST(FirebaseSdkTest, EventNamesFollowTheServicesRules) {
    // The limit is 40 characters, and the refused level_start name has 41. The reserved prefixes
    // are matched at the start of a name, while session_start is refused as a whole name.
    const NameCase cases[] = {
        {"level_start_12", ""},
        {"ShowingAd_Rewarded", ""},
        {"level_complete_easy_level_number3", ""},
        {"level_start_mode_name_easy_level_number_3", "is 41 characters long; at most 40"},
        {"3_level", "must start with a letter"},
        {"_level", "must start with a letter"},
        {"level-start", "only letters, digits and underscores"},
        {"level start", "only letters, digits and underscores"},
        {"firebase_open", "reserved prefix \"firebase_\""},
        {"ga_level", "reserved prefix \"ga_\""},
        {"google_x", "reserved prefix \"google_\""},
        {"session_start", "reserved"},
        {"", "empty"},
    };
    for (const NameCase& c : cases) {
        const std::string reason = FirebaseSdk::CheckName(c.name, false);
        // An accepted name must give exactly an empty reason; for a refused one, a fragment of the
        // reason is enough.
        if (*c.reason == 0)
            EXPECT_EQ(reason, "") << c.name;
        else
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
    // Parameter names share the rules, but not the list of the service's own event names.
    EXPECT_EQ(FirebaseSdk::CheckName("session_start", true), "");
    // A parameter value may have up to 100 characters: 101 is refused, 100 passes. CheckEvent
    // applies the naming rules to parameter names too.
    EXPECT_NE(FirebaseSdk::CheckEvent("button", {{"where", std::string(101, 'x')}}).find("at most 100"),
              std::string::npos);
    EXPECT_EQ(FirebaseSdk::CheckEvent("button", {{"where", std::string(100, 'x')}}), "");
    EXPECT_NE(FirebaseSdk::CheckEvent("button", {{"1where", "menu"}}).find("must start with a letter"), std::string::npos);
}

TEST(FirebaseSdkTest, RejectedEventsAreRecordedWithTheirReasonAndOthersWaitForCollection) {
    const test::ContentFolder content;
    const test::TempDir data;
    // Declared outside the block because the path is needed after the runtime and its log are
    // gone.
    std::filesystem::path file;
    {
        RuntimeOptions options;
        options.contentDir = content.Path();
        options.dataDir = data.Path();
        // The runtime lives in its own block so that its shutdown, which writes out what is still
        // held, happens before the file is read.
        Runtime runtime(options);
        FirebaseSdk& sdk = FirebaseSdk::Get();
        AnalyticsLog& log = *AnalyticsLog::TryGet();
        file = log.FilePath();
        // Collection is not on yet, but a refused event does not wait for it: its entry appears
        // immediately, marked as not sent.
        sdk.LogEvent("level_start_mode_name_easy_level_number_3");
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0]["sent"], false);
        EXPECT_EQ(log.Entries()[0]["name"], "level_start_mode_name_easy_level_number_3");
        EXPECT_EQ(log.Entries()[0]["reason"], "event name is 41 characters long; at most 40");

        sdk.LogEvent("early", {{"screen", "menu"}});
        EXPECT_EQ(log.Entries().size(), 1u) << "held while collection is off";
        // Switching collection on releases the held event, which becomes the second entry with its
        // parameters intact.
        sdk.SetAnalyticsCollectionEnabled(true);
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[1]["sent"], true);
        EXPECT_EQ(log.Entries()[1]["params"]["screen"], "menu");

        sdk.SetAnalyticsCollectionEnabled(false);
        // Still held when the runtime closes, so it is logged as unsent at shutdown.
        sdk.LogEvent("never_collected");
    }
    // Every line reached the file, the event held at the end as well, with why it never went out.
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Three lines are the refused event, the released one and the one held to the end, in that
    // order.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["name"], "never_collected");
    EXPECT_EQ(lines[2]["sent"], false);
    EXPECT_EQ(lines[2]["reason"], "analytics collection is off");
}

TEST(FirebaseSdkTest, TheDependencyCheckAnswersOnTheFrameLoopWithTheConfiguredStatus) {
    const test::ContentFolder content{
        {"assets/FirebaseSimulation.json", R"({"type": "FirebaseSimulation", "dependencyStatus": 3, "answerSeconds": 0.5})"}};
    test::TestWorld world(content.Path());
    std::vector<DependencyStatus> answers;
    FirebaseSdk::Get().CheckAndFixDependenciesAsync([&](DependencyStatus s) { answers.push_back(s); });
    // The answer is set for 0.5 s: none has come at 0.45 s, and exactly one by 0.55 s.
    world.Rt().RunRealSeconds(0.45);
    EXPECT_TRUE(answers.empty());
    world.Rt().RunRealSeconds(0.1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], DependencyStatus::UnavailableMissing);
    EXPECT_STREQ(DependencyStatusName(answers[0]), "UnavailableMissing");
}

TEST(FirebaseSdkTest, ARunThatCrashesIsReportedAsAFatalEventByTheNextLaunch) {
    const test::ContentFolder content;
    const test::TempDir data;
    RuntimeOptions options;
    options.contentDir = content.Path();
    options.dataDir = data.Path();
    // The fork comes before the parent has a runtime, so the child builds and crashes one of its
    // own. Both use the same data folder, which is how the record passes from one to the other.
    const pid_t pid = fork();
    if (pid == 0) {
        Runtime crashing(options);
        std::raise(SIGSEGV);
        // Reached only if the signal did not end the child; the zero exit status then fails the
        // assertion below.
        _exit(0);
    }
    int status = 0;
    // Waiting for the child ensures its crash record is finished before the next runtime starts.
    waitpid(pid, &status, 0);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Runtime next(options);
    FirebaseSdk::Get().SetReportUncaughtExceptionsAsFatal(true);
    const auto& entries = AnalyticsLog::TryGet()->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["kind"], "fatal");
    EXPECT_EQ(entries[0]["params"]["error"], "signal 11: SIGSEGV (invalid memory access)");
}

TEST(FirebaseSdkTest, CrashRecordsOfEarlierRunsAreReportedAsFatalOnceReportingIsOn) {
    const test::ContentFolder content;
    test::TestWorld world(content.Path());
    // The first line of a record becomes the error and the rest the stack, final newline included.
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    std::ofstream(world.DataDir() / "crash-100-1.txt") << "signal 11: SIGSEGV (invalid memory access)\n#0 somewhere\n";
    AnalyticsLog& log = *AnalyticsLog::TryGet();
    FirebaseSdk::Get().SetReportUncaughtExceptionsAsFatal(true);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0]["kind"], "fatal");
    EXPECT_EQ(log.Entries()[0]["params"]["error"], "signal 11: SIGSEGV (invalid memory access)");
    EXPECT_EQ(log.Entries()[0]["params"]["stack"], "#0 somewhere\n");
    // The file is removed once reported, so switching reporting on again finds nothing to send.
    EXPECT_FALSE(std::filesystem::exists(world.DataDir() / "crash-100-1.txt"));
    FirebaseSdk::Get().SetReportUncaughtExceptionsAsFatal(true);
    EXPECT_EQ(log.Entries().size(), 1u) << "each record is reported once";
}

}  // namespace
}  // namespace sky::services
