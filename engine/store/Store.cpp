#include "engine/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "engine/foundation/Log.h"

namespace sky {
namespace fs = std::filesystem;
namespace {
const bool kRegistered = ModuleCatalog::Add<Store>(ModuleOrder::kStore);

constexpr int kSchemaVersion = 1;
// Rides out a brief lock without stalling startup for long behind a second running instance.
constexpr int kBusyTimeoutMs = 500;
// Fixed text only: keys and values reach SQLite solely as bound parameters. The user_version here
// is kSchemaVersion.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE kv (key TEXT NOT NULL PRIMARY KEY, value);"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kNotSaved = "running from memory, progress will not be saved";

enum class Outcome {
    Ok,
    Bad,          // the file itself is at fault: move it aside and start fresh
    Unavailable,  // the file may be fine (locked, newer game, I/O trouble): leave it untouched
};

struct Opened {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Ok;
    std::string reason;
    // Ok but this process may not change the file; `reason` says why.
    bool readOnly = false;
};

// Only the file's own content condemns it: a file we may not open or read (permissions, locks,
// I/O) may hold progress that is fine.
Outcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Outcome::Bad;
        default:
            return Outcome::Unavailable;
    }
}

// One-off statement for the open-time checks.
class Query {
public:
    Query(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
    [[nodiscard]] int Int(int column) const { return sqlite3_column_int(stmt_, column); }
    [[nodiscard]] std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Resets and unbinds on scope exit: a statement left mid-step would hold a read transaction open
// and stall checkpoints.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
    return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// Keeps a multi-line SQLite report on the single log line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Anything there at all, including a dangling link or a path we cannot even stat.
bool Occupied(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Whether this process may change the store: create its sidecar files in the folder and write the
// file when there. Fills `why` when not.
bool MayWrite(const fs::path& file, bool exists, std::string& why) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        why = fmt::format("the folder cannot be written: {}", std::strerror(errno));
        return false;
    }
    if (exists && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        why = fmt::format("the file cannot be written: {}", std::strerror(errno));
        return false;
    }
    return true;
}

// A URI that opens the file for reading only. Without a WAL to read, `immutable` lets SQLite read
// a WAL-mode file where it cannot create the shared-memory file (a read-only folder); with one, it
// must not be set, or the WAL's writes would be ignored.
std::string ReadOnlyUri(const fs::path& file) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            uri += c;
        else
            uri += fmt::format("%{:02X}", u);
    }
    uri += "?mode=ro";
    std::error_code ec;
    const fs::path wal = fs::path(file) += "-wal";
    if (!Occupied(wal) || fs::file_size(wal, ec) == 0) uri += "&immutable=1";
    return uri;
}

bool HasExpectedTable(sqlite3* db) {
    Query q(db, "SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid");
    if (q.Step() != SQLITE_ROW || q.Text(0) != "key" || q.Int(1) != 1) return false;
    if (q.Step() != SQLITE_ROW || q.Text(0) != "value" || q.Int(1) != 0) return false;
    return q.Step() == SQLITE_DONE;
}

// Opens and checks the file without writing to it until it passes, so a bad file is moved aside
// byte for byte. A file this process may not change is opened read-only.
Opened OpenFile(const fs::path& path) {
    Opened r;
    auto fail = [&r](Outcome outcome, std::string reason) {
        // close_v2: a check statement may still be alive here; the file closes once it is finalized,
        // before the caller renames it.
        sqlite3_close_v2(r.db);
        r.db = nullptr;
        r.outcome = outcome;
        r.reason = OneLine(std::move(reason));
        return std::move(r);
    };
    const bool existed = Occupied(path);
    std::string readOnlyWhy;
    r.readOnly = !MayWrite(path, existed, readOnlyWhy);
    // Nothing to show when the file was never there and cannot be made (e.g. the folder is read-only).
    if (r.readOnly && !existed) return fail(Outcome::Unavailable, readOnlyWhy);
    int rc = r.readOnly
                 ? sqlite3_open_v2(ReadOnlyUri(path).c_str(), &r.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                   nullptr)
                 : sqlite3_open_v2(path.c_str(), &r.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(existed ? Classify(rc) : Outcome::Unavailable,
                    r.db ? sqlite3_errmsg(r.db) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(r.db, 1);
    sqlite3_busy_timeout(r.db, kBusyTimeoutMs);
    // Closing after a failed check must not checkpoint a leftover WAL into the bad file.
    sqlite3_db_config(r.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!r.readOnly && sqlite3_db_readonly(r.db, "main") == 1) {
        // Permissions said yes but the file system says no (e.g. a read-only mount).
        r.readOnly = true;
        readOnlyWhy = "the file system refuses writes";
    }

    {
        // The full check: quick_check does not compare the key index with the table, and a file whose
        // index has lost rows opens, takes writes, then cannot find them.
        Query check(r.db, "PRAGMA integrity_check(1)");
        rc = check.Step();
        if (rc != SQLITE_ROW) return fail(Classify(rc), sqlite3_errmsg(r.db));
        if (std::string verdict = check.Text(0); verdict != "ok")
            return fail(Outcome::Bad, "integrity check failed: " + verdict);
    }

    int objects = -1;
    int version = -1;
    {
        Query count(r.db, "SELECT count(*) FROM sqlite_schema");
        if ((rc = count.Step()) != SQLITE_ROW) return fail(Classify(rc), sqlite3_errmsg(r.db));
        objects = count.Int(0);
        Query userVersion(r.db, "PRAGMA user_version");
        if ((rc = userVersion.Step()) != SQLITE_ROW) return fail(Classify(rc), sqlite3_errmsg(r.db));
        version = userVersion.Int(0);
    }
    const bool fresh = objects == 0 && version == 0;
    if (fresh && r.readOnly)
        return fail(Outcome::Unavailable, readOnlyWhy + ", and it holds no progress yet");
    if (!fresh) {
        // A later build's file is not damaged: keep it for that build instead of discarding progress.
        if (version > kSchemaVersion)
            return fail(Outcome::Unavailable,
                        fmt::format("written by a newer game version, schema {}", version));
        if (version != kSchemaVersion)
            return fail(Outcome::Bad, fmt::format("unexpected schema version {}", version));
        if (!HasExpectedTable(r.db)) return fail(Outcome::Bad, "unexpected schema, no key-value table");
    }
    if (r.readOnly) {
        r.reason = std::move(readOnlyWhy);
        return r;
    }

    // WAL with synchronous=NORMAL: a commit is an append to the log without fsync, which already
    // survives a killed process; Save() checkpoints with fsync for power loss.
    {
        Query journal(r.db, "PRAGMA journal_mode=WAL");
        if ((rc = journal.Step()) != SQLITE_ROW) return fail(Classify(rc), sqlite3_errmsg(r.db));
        if (std::string mode = journal.Text(0); mode != "wal")
            Log::Warning("Store: {} stays in {} journal mode; writes are slower", path.string(), mode);
    }
    if (sqlite3_exec(r.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        (fresh && sqlite3_exec(r.db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK)) {
        return fail(Outcome::Unavailable, sqlite3_errmsg(r.db));
    }
    sqlite3_db_config(r.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return r;
}

// Renames the bad file to the first free `<name>.corrupt-<N>`, with its SQLite sidecars: a stale
// WAL next to the fresh file would be replayed into it or deleted.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    static constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};
    for (int n = 1; n < 1000000; ++n) {
        fs::path target = file;
        target += ".corrupt-" + std::to_string(n);
        bool taken = Occupied(target);
        for (const char* sidecar : kSidecars)
            taken = taken || Occupied(fs::path(target) += sidecar);
        if (taken) continue;

        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        aside = target;
        for (const char* sidecar : kSidecars) {
            fs::path from = fs::path(file) += sidecar;
            if (!Occupied(from)) continue;
            fs::rename(from, fs::path(target) += sidecar, ec);
            if (ec) {
                error = fmt::format("{}: {}", from.filename().string(), ec.message());
                return false;
            }
        }
        return true;
    }
    error = "no free name";
    return false;
}

}  // namespace

Store::Store(fs::path dataDir) : path_(std::move(dataDir) / "progress.db") {
    Open();
}

Store::~Store() {
    Close();
}

void Store::Open() {
    const std::string shown = path_.string();
    std::error_code ec;
    if (const fs::path folder = path_.parent_path(); !folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Store: cannot create folder {} ({}); {}", path_.parent_path().string(), ec.message(),
                   kNotSaved);
        OpenInMemory();
        return;
    }

    Opened first = OpenFile(path_);
    std::string error;
    if (first.outcome == Outcome::Ok) {
        if (!Adopt(first.db, !first.readOnly, first.readOnly, error)) {
            Log::Error("Store: cannot use {} ({}); {}", shown, error, kNotSaved);
            OpenInMemory();
        } else if (first.readOnly) {
            Log::Warning(
                "Store: {} is opened read-only ({}); the saved progress is shown, changes made "
                "in this run will not be kept",
                shown, first.reason);
        }
        return;
    }
    if (first.outcome == Outcome::Unavailable) {
        Log::Error("Store: cannot use {} ({}); {}", shown, first.reason, kNotSaved);
        OpenInMemory();
        return;
    }

    fs::path aside;
    if (!MoveAside(path_, aside, error)) {
        Log::Error("Store: {} is unreadable ({}) and could not be moved aside ({}); {}", shown, first.reason,
                   error, kNotSaved);
        OpenInMemory();
        return;
    }
    const std::string asideName = aside.filename().string();
    Opened fresh = OpenFile(path_);
    if (fresh.outcome == Outcome::Ok && !fresh.readOnly && Adopt(fresh.db, true, false, error)) {
        Log::Error("Store: {} is unreadable ({}); moved aside to {}, starting from defaults", shown,
                   first.reason, asideName);
        return;
    }
    if (fresh.outcome != Outcome::Ok || fresh.readOnly) {
        sqlite3_close(fresh.db);
        error = fresh.reason;
    }
    Log::Error(
        "Store: {} is unreadable ({}); moved aside to {}, but a fresh store cannot be created ({}); {}",
        shown, first.reason, asideName, error, kNotSaved);
    OpenInMemory();
}

bool Store::Adopt(sqlite3* db, bool persistent, bool readOnly, std::string& error) {
    db_ = db;
    persistent_ = persistent;
    readOnly_ = readOnly;
    auto prepare = [db](const char* sql, sqlite3_stmt*& out) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) == SQLITE_OK;
    };
    if (prepare("SELECT value FROM kv WHERE key = ?1", get_) &&
        (readOnly ||
         (prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
                  "excluded.value",
                  set_) &&
          prepare("DELETE FROM kv WHERE key = ?1", delete_) && prepare("DELETE FROM kv", deleteAll_)))) {
        return true;
    }
    error = sqlite3_errmsg(db);
    Close();
    return false;
}

void Store::OpenInMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Out of memory: every read gives its default and writes are dropped.
        sqlite3_close(db);
        return;
    }
    std::string error;
    Adopt(db, false, false, error);
}

void Store::Close() {
    for (sqlite3_stmt** stmt : {&get_, &set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    // Being the last connection, closing checkpoints the WAL into the main file.
    sqlite3_close(db_);
    db_ = nullptr;
    persistent_ = false;
    readOnly_ = false;
}

bool Store::Find(std::string_view key) const {
    int rc = BindText(get_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        readFailing_ = false;
        return rc == SQLITE_ROW;
    }
    ReportFailure(fmt::format("read '{}'", key), readFailing_);
    return false;
}

Store::Int Store::GetInt(std::string_view key, Int defaultValue) const {
    if (!get_) return defaultValue;
    ResetOnExit reset(get_);
    if (!Find(key) || sqlite3_column_type(get_, 0) != SQLITE_INTEGER) return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(get_, 0);
    return std::in_range<Int>(value) ? static_cast<Int>(value) : defaultValue;
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!get_) return std::string(defaultValue);
    ResetOnExit reset(get_);
    if (!Find(key) || sqlite3_column_type(get_, 0) != SQLITE_TEXT) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(get_, 0))) : std::string();
}

bool Store::HasKey(std::string_view key) const {
    if (!get_) return false;
    ResetOnExit reset(get_);
    return Find(key);
}

// A read-only store has no write statements: the warning when it opened covers every refusal.
bool Store::WriteInt(std::string_view key, Int value) {
    if (!set_) return false;
    ResetOnExit reset(set_);
    int rc = BindText(set_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_, 2, value);
    return Finish(set_, rc, "write", key);
}

bool Store::RefuseInt(std::string_view key, std::string_view value) const {
    Log::Error("Store: refused to write '{}' = {} in {}: outside the stored integer range {} to {}", key,
               value, path_.string(), std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
    return false;
}

bool Store::SetString(std::string_view key, std::string_view value) {
    if (!set_) return false;
    ResetOnExit reset(set_);
    int rc = BindText(set_, 1, key);
    if (rc == SQLITE_OK) rc = BindText(set_, 2, value);
    return Finish(set_, rc, "write", key);
}

bool Store::DeleteKey(std::string_view key) {
    if (!delete_) return false;
    ResetOnExit reset(delete_);
    return Finish(delete_, BindText(delete_, 1, key), "delete", key);
}

bool Store::DeleteAll() {
    if (!deleteAll_) return false;
    ResetOnExit reset(deleteAll_);
    if (sqlite3_step(deleteAll_) == SQLITE_DONE) {
        writeFailing_ = false;
        return true;
    }
    ReportFailure("delete all keys", writeFailing_);
    return false;
}

void Store::Save() {
    if (!db_ || !persistent_) return;
    // FULL copies the whole WAL into the main file and fsyncs it (synchronous=NORMAL syncs at checkpoints).
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) == SQLITE_OK)
        writeFailing_ = false;
    else
        ReportFailure("save", writeFailing_);
}

bool Store::Finish(sqlite3_stmt* stmt, int rc, std::string_view action, std::string_view key) {
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        writeFailing_ = false;
        return true;
    }
    ReportFailure(fmt::format("{} '{}'", action, key), writeFailing_);
    return false;
}

void Store::ReportFailure(std::string_view action, bool& failing) const {
    if (failing) return;
    failing = true;
    Log::Error("Store: could not {} in {} ({}); repeats are not logged until it works again", action,
               path_.string(), OneLine(sqlite3_errmsg(db_)));
}

}  // namespace sky
