/*
 * Creates and removes temporary folders for tests, and writes files into them.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <utility>

namespace sky::test {

TempDir::TempDir() {
    std::random_device rd;
    // The process id and a random number keep folders of tests running side by side apart.
    path_ = std::filesystem::temp_directory_path() /
            ("skyhook-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

// A plain move need not leave the source path empty, and the destructor relies on empty to mean
// nothing to remove.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace sky::test
