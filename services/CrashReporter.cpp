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

#include <unistd.h>

namespace sky::services {
namespace {

constexpr std::array kSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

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

/// Writes one record: the error line, then the stack of the calling thread.
void WriteRecord(const char* error) {
    if (!gArmed || gWriting) return;
    gWriting = 1;
    char path[sizeof(gFolder) + 64];
    std::snprintf(path, sizeof path, "%s/%s%lld-%d.txt", gFolder, CrashReporter::kPrefix,
                  static_cast<long long>(std::time(nullptr)), static_cast<int>(getpid()));
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%s\n", error);
        backward::StackTrace trace;
        trace.load_here(64);
        trace.skip_n_firsts(2);  // this function and the handler that called it
        backward::Printer printer;
        printer.snippet = false;
        printer.color_mode = backward::ColorMode::never;
        printer.print(trace, f);
        std::fclose(f);
    }
}

void OnSignal(int sig) {
    char line[96];
    std::snprintf(line, sizeof line, "signal %d: %s", sig, SignalName(sig));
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
