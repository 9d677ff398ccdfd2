#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/ModuleCatalog.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

/// Persistent key-value store for player progress and settings, one SQLite file per data folder.
///
/// Each key holds one value, an int or a string. A read only returns the stored value when it has
/// the type asked for: GetInt on a key holding a string (or an integer outside int range) and
/// GetString on a key holding an int give the default, exactly as if the key were absent. The
/// game treats "absent" and "default" alike, so nothing here coerces "12" into 12.
///
/// Every write is committed before it returns, so killing the process loses nothing; Save()
/// additionally makes it survive power loss. Never throws; failures are logged. Not thread-safe:
/// use it from the game thread.
class Store final : public RuntimeModule {
public:
    /// Opens (or creates) the store file `<dataDir>/progress.db`, creating the folder if needed.
    /// A file that cannot be opened or is corrupt is renamed to `progress.db.corrupt-<N>` (never deleted),
    /// one error log line names the file and the reason, and a fresh empty store is used. When no file
    /// can be used at all the store runs from memory (see IsPersistent).
    explicit Store(std::filesystem::path dataDir);
    explicit Store(const ModuleConfig& config) : Store(config.dataDir) {}
    /// The running store.
    [[nodiscard]] static Store& Get() { return *ModuleSlot<Store>::instance; }
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    /// True when the key holds a value of either type.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Makes every write so far survive power loss (each write already survives the process being killed).
    void Save();

    /// Path of the store file, also when running from memory.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return path_; }
    /// False when the store fell back to memory and nothing will outlive the process.
    [[nodiscard]] bool IsPersistent() const { return persistent_; }

    /// Default data folder: $XDG_DATA_HOME/skyhook, else ~/.local/share/skyhook.
    static std::filesystem::path DefaultDataDir();

private:
    void Open();
    // Takes ownership of an open database and prepares the statements; on failure closes it and
    // fills `error`.
    bool Adopt(sqlite3* db, bool persistent, std::string& error);
    void OpenInMemory();
    void Close();
    // Steps the get statement for a key; true when the key exists. The caller resets the statement.
    bool Find(std::string_view key) const;
    // Steps a write whose parameters were bound with result `rc`, reporting any failure.
    void Finish(sqlite3_stmt* stmt, int rc, std::string_view action, std::string_view key) const;
    void ReportFailure(std::string_view action) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool persistent_ = false;
    // Logs only the first of a run of failures, so a full disk does not flood the log every frame.
    mutable bool failing_ = false;
};

}  // namespace sky
