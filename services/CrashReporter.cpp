#include "services/CrashReporter.h"

#include <backward.hpp>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>
#include <system_error>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace sky::services {
namespace {

constexpr std::array kSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kMaxFrames = 64;

// The handlers run with the process in an unknown state: everything they need is ready before.
char gFolder[4096] = {};
bool gArmed = false;
std::array<struct sigaction, kSignals.size()> gPrevious{};
std::terminate_handler gPreviousTerminate = nullptr;
volatile std::sig_atomic_t gWriting = 0;

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGABRT: return "SIGABRT (aborted)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        default: return "fatal signal";
    }
}

// Unwinding is warmed up when the reporter is armed (its library loaded, its frame buffer sized),
// so a crash unwinds without allocating.
backward::StackTrace* gTrace = nullptr;

void WriteText(int fd, const char* text) {
    size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t done = write(fd, text, n);
        if (done <= 0) return;
        text += done;
        n -= static_cast<size_t>(done);
    }
}

/// Decimal digits of `value`, into `out` (room for 21).
const char* Digits(unsigned long long value, char* out) {
    char* p = out + 20;
    *p = 0;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    return p;
}

/// Writes one record: the error line, then the stack of the calling thread, one frame a line.
/// Only calls that are safe in a signal handler: no allocation, no stdio.
void WriteRecord(const char* error) {
    if (!gArmed || gWriting || !gTrace) return;
    gWriting = 1;
    char path[sizeof(gFolder) + 64] = {};
    char digits[21];
    std::strcat(path, gFolder);  // gFolder is always terminated within its size
    std::strcat(path, "/");
    std::strcat(path, CrashReporter::kPrefix);
    std::strcat(path, Digits(static_cast<unsigned long long>(std::time(nullptr)), digits));
    std::strcat(path, "-");
    std::strcat(path, Digits(static_cast<unsigned long long>(getpid()), digits));
    std::strcat(path, ".txt");
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    WriteText(fd, error);
    WriteText(fd, "\n");
    gTrace->load_here(kMaxFrames);
    // This function and the handler that called it are not part of the story.
    for (size_t i = 2; i < gTrace->size(); ++i) {
        void* address = (*gTrace)[i].addr;
        WriteText(fd, "#");
        WriteText(fd, Digits(i - 2, digits));
        WriteText(fd, " ");
        backtrace_symbols_fd(&address, 1, fd);
    }
    close(fd);
}

void OnSignal(int sig) {
    char line[96] = "signal ";
    char digits[21];
    std::strcat(line, Digits(static_cast<unsigned long long>(sig), digits));
    std::strcat(line, ": ");
    std::strcat(line, SignalName(sig));
    WriteRecord(line);
    // Hand the signal on as if we had never been here, so the process still dies of it.
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (kSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
    std::raise(sig);
}

void OnTerminate() {
    std::string line = "uncaught exception";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            line = std::string("uncaught exception: ") + e.what();
        } catch (...) {
            line = "uncaught exception of a type that is not std::exception";
        }
    }
    WriteRecord(line.c_str());
    // Abort without a second record from the SIGABRT handler.
    gArmed = false;
    std::abort();
}

}  // namespace

CrashReporter::CrashReporter(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    const std::string folder = dataDir_.string();
    std::snprintf(gFolder, sizeof gFolder, "%s", folder.c_str());
    if (gArmed) return;  // an earlier reporter's handlers stay; only the folder changes
    if (!gTrace) {
        gTrace = new backward::StackTrace;  // kept for the whole process: a crash may come at any time
        gTrace->load_here(kMaxFrames);
        void* here = nullptr;
        backtrace(&here, 1);  // loads what backtrace_symbols_fd needs
    }
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
    gPreviousTerminate = std::set_terminate(&OnTerminate);
    gArmed = true;
}

CrashReporter::~CrashReporter() {
    if (!gArmed || dataDir_.string() != gFolder) return;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
    std::set_terminate(gPreviousTerminate);
    gArmed = false;
}

std::vector<CrashReporter::Record> CrashReporter::TakeEarlierRecords() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.starts_with(kPrefix) && name.ends_with(".txt"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Record> records;
    for (const auto& file : files) {
        std::ifstream in(file);
        Record r;
        std::getline(in, r.error);
        std::stringstream rest;
        rest << in.rdbuf();
        r.stack = rest.str();
        in.close();
        std::filesystem::remove(file, ec);
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace sky::services
