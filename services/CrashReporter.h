#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sky::services {

/// Writes a crash record (the fatal signal or the uncaught exception's text, then a stack trace)
/// into the data folder when the process dies, and hands the records of earlier runs back at the
/// next launch. One reporter is armed at a time; arming another takes the folder over.
class CrashReporter {
public:
    /// Arms the reporter: crash records go to `dataDir`.
    explicit CrashReporter(std::filesystem::path dataDir);
    /// Disarms it and puts back the handlers found when it was armed.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    struct Record {
        std::string error;  // first line: the signal or the exception
        std::string stack;  // the rest
    };
    /// The records that earlier runs left in the folder, oldest first; each is removed once read.
    [[nodiscard]] std::vector<Record> TakeEarlierRecords();

    /// File name prefix of the records.
    static constexpr const char* kPrefix = "crash-";

private:
    std::filesystem::path dataDir_;
};

}  // namespace sky::services
