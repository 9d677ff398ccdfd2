#pragma once
#include <concepts>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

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
/// additionally makes it survive power loss. Never throws; failures are logged, a run of the same
/// kind of failure (reads, or writes) once. Not thread-safe: use it from the game thread.
class Store final : public RuntimeModule {
public:
    /// The integer type the store keeps; SetInt refuses values outside its range.
    using Int = int;

    /// Opens (or creates) the store file `<dataDir>/progress.db`, creating the folder if needed.
    /// A readable store that this process may not change (a read-only file or folder) is opened
    /// read-only: its values read as stored, one warning says changes will not be kept, and every
    /// write is refused without further lines. Only a file that cannot be read as a store (not a
    /// database, damaged, another schema) is renamed to `progress.db.corrupt-<N>` (never deleted),
    /// with one error line naming the file and the reason, and a fresh empty store is used. When no
    /// file can be used at all the store runs from memory (see IsPersistent).
    explicit Store(std::filesystem::path dataDir);
    explicit Store(const ModuleConfig& config) : Store(config.dataDir) {}
    /// The running store.
    [[nodiscard]] static Store& Get() { return *ModuleSlot<Store>::instance; }
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// The int stored under the key, or the default (see the class comment).
    [[nodiscard]] Int GetInt(std::string_view key, Int defaultValue = 0) const;
    /// Stores an integer of any width; a value outside int range is refused with an error line,
    /// never wrapped. True when the value was stored.
    template <std::integral T>
    bool SetInt(std::string_view key, T value) {
        if (!std::in_range<Int>(value)) return RefuseInt(key, std::to_string(value));
        return WriteInt(key, static_cast<Int>(value));
    }
    /// The text stored under the key, or the default (see the class comment).
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Stores a text; true when it was stored.
    bool SetString(std::string_view key, std::string_view value);
    /// True when the key holds a value of either type.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    /// Removes the key; true unless the removal failed or was refused.
    bool DeleteKey(std::string_view key);
    /// Removes every key; true unless the removal failed or was refused.
    bool DeleteAll();
    /// Makes every write so far survive power loss (each write already survives the process being killed).
    void Save();

    /// Path of the store file, also when running from memory.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return path_; }
    /// False when nothing written in this run will outlive the process: the store runs from
    /// memory, or is read-only.
    [[nodiscard]] bool IsPersistent() const { return persistent_; }
    /// True when the store shows a file it may not change; writes are refused.
    [[nodiscard]] bool IsReadOnly() const { return readOnly_; }

private:
    void Open();
    // Takes ownership of an open database and prepares the statements (only the read for a
    // read-only one); on failure closes it and fills `error`.
    bool Adopt(sqlite3* db, bool persistent, bool readOnly, std::string& error);
    void OpenInMemory();
    void Close();
    bool WriteInt(std::string_view key, Int value);
    bool RefuseInt(std::string_view key, std::string_view value) const;
    // Steps the get statement for a key; true when the key exists. The caller resets the statement.
    bool Find(std::string_view key) const;
    // Steps a write whose parameters were bound with result `rc`, reporting any failure.
    bool Finish(sqlite3_stmt* stmt, int rc, std::string_view action, std::string_view key);
    // Logs the failure unless `failing` says this kind of operation already failed since it last worked.
    void ReportFailure(std::string_view action, bool& failing) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool persistent_ = false;
    bool readOnly_ = false;
    // Logs only the first of a run of failures, so a full disk does not flood the log every frame.
    // Reads and writes keep their own: reads that work do not mean writes work again.
    mutable bool readFailing_ = false;
    bool writeFailing_ = false;
};

}  // namespace sky
