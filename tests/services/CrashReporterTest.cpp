#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

#include "services/CrashReporter.h"
#include "support/TempDir.h"

namespace sky::services {
namespace {

/// Runs `crash` in a child process with a reporter armed on `dir`; true when the child died.
bool CrashInChild(const std::filesystem::path& dir, const std::function<void()>& crash) {
    const pid_t pid = fork();
    if (pid == 0) {
        CrashReporter reporter(dir);
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Thrown where nothing catches it (the test framework catches what its own thread throws).
void ThrowUncaught() {
    std::thread([] { throw std::runtime_error("the city fell over"); }).join();
}

TEST(CrashReporterTest, AFatalSignalOrAnUncaughtExceptionLeavesARecordForTheNextLaunch) {
    struct Case {
        const char* what;
        std::function<void()> crash;
        const char* error;
    };
    const Case cases[] = {
        {"signal", [] { std::raise(SIGSEGV); }, "signal 11: SIGSEGV (invalid memory access)"},
        {"abort", [] { std::abort(); }, "signal 6: SIGABRT (aborted)"},
        {"exception", [] { ThrowUncaught(); }, "uncaught exception: the city fell over"},
    };
    for (const Case& c : cases) {
        const test::TempDir dir;
        ASSERT_TRUE(CrashInChild(dir.Path(), c.crash)) << c.what;
        CrashReporter next(dir.Path());
        const auto records = next.TakeEarlierRecords();
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0].error, c.error);
        // A stack trace follows, one frame a line, named by the binary and function where known.
        EXPECT_EQ(records[0].stack.rfind("#0 ", 0), 0u) << c.what << ":\n" << records[0].stack;
        EXPECT_NE(records[0].stack.find("services_tests("), std::string::npos) << records[0].stack;
        EXPECT_TRUE(next.TakeEarlierRecords().empty()) << "a record is handed back once";
    }
}

TEST(CrashReporterTest, ARunThatEndsWellLeavesNothing) {
    const test::TempDir dir;
    EXPECT_FALSE(CrashInChild(dir.Path(), [] {}));
    EXPECT_TRUE(CrashReporter(dir.Path()).TakeEarlierRecords().empty());
}

}  // namespace
}  // namespace sky::services
