/*
 * Turns fuzz input bytes into files under one folder per target and process. The constructor
 * silences and empties the log before it makes the folder. Write, Link and Clear take paths
 * relative to that folder and create the parents they need, so callers may use them in any order.
 */
#include "FuzzScratch.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"

namespace sky::fuzz {
namespace fs = std::filesystem;

namespace {
// Memory-backed when the system has it: every input is written, and the store syncs its file.
fs::path Base() {
    // With an error code, a system without /dev/shm yields false here instead of an exception.
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}
}  // namespace

FuzzScratch::FuzzScratch(std::string_view target)
    : path_(Base() / ("skyhook-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()))) {
    Log::SetConsole(false);
    Log::SetLevel(Log::Level::Off);
    Log::ClearCaptured();
    std::error_code ec;
    // Process ids get reused, so a folder left by a process that ended without running the
    // destructor may still be here.
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
}

FuzzScratch::~FuzzScratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path FuzzScratch::Write(const fs::path& relative, const uint8_t* data, size_t size) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

void FuzzScratch::Link(const fs::path& relative, const fs::path& target) const {
    const fs::path link = path_ / relative;
    fs::create_directories(link.parent_path());
    std::error_code ec;
    fs::remove(link, ec);
    // A symlink can't replace an existing entry, hence the removal first. A relative target would
    // be resolved from the link's own folder, not the working directory, hence the absolute path.
    fs::create_symlink(fs::absolute(target), link);
}

void FuzzScratch::Clear(const fs::path& relative) const {
    const fs::path folder = path_ / relative;
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
    fs::create_directories(folder, ec);
}

fs::path FuzzScratch::ContentDir() { return SKYHOOK_CONTENT_DIR; }

Runtime& FuzzScratch::StartRuntime(const fs::path& contentDir) const {
    RuntimeOptions options;
    options.contentDir = contentDir;
    options.dataDir = path_ / "data";
    options.seed = 1;
    return *new Runtime(options);
}

}  // namespace sky::fuzz
