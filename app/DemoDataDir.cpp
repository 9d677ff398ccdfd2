/*
 * Chooses the folder for a demo's store and decides whether a store already there may be deleted.
 * Prepare either makes a temporary folder or clears a given one, and Finish writes a stamp
 * describing the closed store. The next Prepare deletes that store only if its bytes still match
 * the stamp. A temporary folder skips the stamp, as the destructor removes it.
 */
#include "app/DemoDataDir.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sky {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStoreFile = "progress.db";
constexpr const char* kStamp = "demo.stamp";
// The store's own file and the SQLite files that may sit beside it.
constexpr const char* kStoreFiles[] = {"progress.db", "progress.db-wal", "progress.db-shm",
                                       "progress.db-journal"};

// Leans towards refusing: a dangling symlink counts as present, and so does a path whose status
// cannot be read, since only a definite not_found gives false.
bool Occupied(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// What the stamp says about a store file: its size and an FNV-1a hash of its bytes. A demo's store
// is small, so reading it whole is cheap.
std::string Fingerprint(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Empty means the file could not be opened; a store of zero bytes still gets a non-empty line.
    if (!in) return {};
    uint64_t hash = 14695981039346656037ull;
    uint64_t size = 0;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it, ++size) {
        // Without the cast, a byte such as 0xFF could sign-extend and flip the upper bits of the
        // hash too.
        hash ^= static_cast<unsigned char>(*it);
        hash *= 1099511628211ull;
    }
    return fmt::format("skyhook demo store: {} bytes, fnv1a64 {:016x}\n", size, hash);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The earlier demo's store: closed (no WAL or journal left) and byte for byte as it left it.
bool LeftByTheDemo(const fs::path& folder) {
    const fs::path file = folder / kStoreFile;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || Occupied(folder / "progress.db-wal") ||
        Occupied(folder / "progress.db-journal"))
        return false;
    const std::string fingerprint = Fingerprint(file);
    // The emptiness test matters: an unreadable store and a missing stamp both give an empty
    // string and would otherwise match.
    return !fingerprint.empty() && ReadText(folder / kStamp) == fingerprint;
}

}  // namespace

DemoDataDir::~DemoDataDir() {
    if (!temporary_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

bool DemoDataDir::Prepare(const fs::path& requested, std::string& error) {
    std::error_code ec;
    if (requested.empty()) {
        // mkdtemp creates the folder and writes its real name over the X's, so pattern is the path
        // afterwards.
        std::string pattern = (fs::temp_directory_path(ec) / "skyhook-demo-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            error = fmt::format("cannot make a temporary folder {} ({})", pattern,
                                ec ? ec.message() : std::generic_category().message(errno));
            return false;
        }
        path_ = pattern;
        // Set only after success, so the destructor has nothing to remove when Prepare fails.
        temporary_ = true;
        return true;
    }
    path_ = requested;
    fs::create_directories(path_, ec);
    if (ec) {
        error = fmt::format("cannot make the folder {} ({})", path_.string(), ec.message());
        return false;
    }
    // One leftover is enough: a lone progress.db-wal counts as a store, and LeftByTheDemo then
    // refuses it because progress.db is missing.
    bool holdsStore = false;
    for (const char* name : kStoreFiles)
        holdsStore = holdsStore || Occupied(path_ / name);
    if (!holdsStore) return true;
    if (!LeftByTheDemo(path_)) {
        error = fmt::format(
            "{} already holds saved progress that no earlier demo left there ({}); the demo never "
            "replaces it. Use an empty or new folder, leave out --data-dir to play in a temporary one, "
            "or delete the folder yourself if it only holds an old demo's store",
            path_.string(), (path_ / kStoreFile).string());
        return false;
    }
    for (const char* name : kStoreFiles) {
        if (!Occupied(path_ / name)) continue;
        fs::remove(path_ / name, ec);
        if (ec) {
            error = fmt::format("cannot start over the earlier demo's store {} ({})", (path_ / name).string(),
                                ec.message());
            return false;
        }
    }
    // A failure here is ignored, because an old stamp does not match a store with other contents.
    fs::remove(path_ / kStamp, ec);
    return true;
}

bool DemoDataDir::Finish(std::string& error) {
    if (temporary_) return true;
    const fs::path file = path_ / kStoreFile;
    const std::string fingerprint = Fingerprint(file);
    if (fingerprint.empty()) return true;  // the store ran from memory: nothing was left here
    std::ofstream out(path_ / kStamp, std::ios::binary | std::ios::trunc);
    out << fingerprint;
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out) {
        error = fmt::format("cannot write {}; the next demo there will not start over {}",
                            (path_ / kStamp).string(), file.string());
        return false;
    }
    return true;
}

}  // namespace sky
