/*
 * Tests Store, a key-value store in an SQLite file called progress.db, by opening, damaging,
 * locking and restricting that file and reading back what remains. The fixture supplies a fresh
 * temporary folder and an empty captured log. Stores in inner scopes are closed at the brace, so a
 * later one starts from what is on disk. The helpers act behind the store's back, through raw
 * bytes, a plain SQLite connection, another user id or a file size limit. Many tests finish by
 * counting log lines, because silence when healthy and a single report per problem are part of the
 * behaviour checked.
 */
#include "engine/store/Store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"
#include "support/KilledProcess.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

// A file that does not exist reads as an empty string, which lets the read-only test compare a WAL
// that may be absent.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives 23 bytes of text followed by 4096 patterned bytes. A different seed shifts the whole
// pattern, so two results can be told apart after they were moved.
std::string Garbage(char seed) {
    std::string bytes = "this is not a database\n";
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>(seed + i * 7);
    return bytes;
}

// Builds files the store did not write, through a plain SQLite connection.
void RawExec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A fatal assertion returns from the function, which is why this helper has to return void.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// True while this process has the file open (Linux: scans /proc/self/fd).
bool ProcessHoldsOpen(const fs::path& file) {
    std::error_code ec;
    // The links under /proc/self/fd show resolved paths, so the file's own path is resolved before
    // comparing.
    const fs::path target = fs::canonical(file, ec);
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", ec))
        if (fs::read_symlink(fd.path(), ec) == target) return true;
    return false;
}

// Permissions never stop root's writes, so under root the store is opened as the unprivileged
// user "nobody" (files handed to it first with Adopt). Restores root on exit.
class AsOrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;

    AsOrdinaryUser() {
        // An ordinary user needs no switch, and works_ keeps its initial true.
        if (geteuid() != 0) return;
        switched_ = true;
        // The group goes first, because once the effective user is no longer root the process may
        // not change its group. Just the effective ids change, so the way back to root stays open.
        works_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    }
    ~AsOrdinaryUser() {
        if (!switched_) return;
        // The reverse order of the constructor: root's user id has to return first to allow the
        // group change.
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();  // the rest of the run would be wrong
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    /// Gives the files under `root` to the user the scope will run as (nothing to do when not root).
    static bool Adopt(const fs::path& root) {
        // Must be called while still root, before a scope of this class begins, since an ordinary
        // user cannot give files away.
        if (geteuid() != 0) return true;
        bool ok = lchown(root.c_str(), kNobody, kNobody) == 0;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
            ok = ok && lchown(e.path().c_str(), kNobody, kNobody) == 0;
        return ok;
    }
    /// False when root could not become the ordinary user.
    [[nodiscard]] bool Works() const { return works_; }

private:
    bool switched_ = false;
    bool works_ = true;
};

// Lets no file of this process grow past the present size of `file`, as a full disk would;
// restores the limit on exit.
class NoRoomPast {
public:
    explicit NoRoomPast(const fs::path& file) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Ignored before the limit drops, so that no write can meet the limit while the signal
        // would still end the process.
        previous_ = signal(SIGXFSZ, SIG_IGN);  // a failed write instead of a killed process
        rlimit full = saved_;
        // Lowers the soft limit and leaves the hard one, so an unprivileged process can raise it
        // again afterwards.
        full.rlim_cur = static_cast<rlim_t>(fs::file_size(file));
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    }
    ~NoRoomPast() {
        // The limit is lifted before the signal handler returns, so there is no moment with a low
        // limit and a deadly signal.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    NoRoomPast(const NoRoomPast&) = delete;
    NoRoomPast& operator=(const NoRoomPast&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

// True when this process may write the path (after the permissions were changed).
bool MayWrite(const fs::path& path) {
    // AT_EACCESS asks about the effective ids; the default would test the real ids, which
    // AsOrdinaryUser leaves as root.
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skyhook-store-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, hence the mutable data
        // pointer and reading the folder name from pattern afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Neither of these two levels exists yet, so opening a Store here also checks that it
        // creates its folders.
        dir_ = root_ / "saves" / "slot";
        // The log level belongs to the whole process; it is remembered here and put back in
        // TearDown.
        level_ = Log::GetLevel();
        Log::SetLevel(Log::Level::Info);
        Log::ClearCaptured();
    }
    void TearDown() override {
        Log::SetLevel(level_);
        std::error_code ec;
        // The overload with an error code does not throw when something cannot be removed.
        fs::remove_all(root_, ec);
    }

    [[nodiscard]] fs::path File() const { return dir_ / "progress.db"; }
    // Names of files moved out of the way, numbered from 1.
    [[nodiscard]] fs::path Aside(int n) const { return dir_ / ("progress.db.corrupt-" + std::to_string(n)); }

    fs::path root_;
    fs::path dir_;
    Log::Level level_ = Log::Level::Info;
};

TEST_F(StoreTest, AbsentKeysReadAsDefaults) {
    Store store(dir_);
    EXPECT_EQ(store.FilePath(), dir_ / "progress.db");
    // Opening alone creates the file, before anything is written.
    EXPECT_TRUE(fs::exists(store.FilePath()));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(StoreTest, IntsRoundTripAndLastWriteWins) {
    Store store(dir_);
    // The fallback 12345 is not among the values, so a lost write cannot pass for a successful
    // one. Zero and the two int limits are the edges.
    for (int value : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        store.SetInt("score", value);
        EXPECT_EQ(store.GetInt("score", 12345), value);
    }
    store.SetInt("other", 9);
    EXPECT_EQ(store.GetInt("score", 12345), INT_MIN);
}

TEST_F(StoreTest, KeysAndValuesAreStoredVerbatim) {
    struct Case {
        const char* name;
        std::string key;
        std::string value;
    };
    // The strings with an embedded nul give their lengths, 7 and 9, because construction from a
    // plain literal would stop at the nul. The key "nul" beside them would collide if the store
    // cut keys there, as "KEY" and "key" would if it ignored case.
    const std::vector<Case> cases = {
        {"sql in key", "a'; DROP TABLE kv; --", "'); DELETE FROM kv; --"},
        {"quotes", "\"double\" and 'single'", "it's"},
        {"placeholders", "?1 :key @key $key %s {}", "?2"},
        {"empty key", "", "for the empty key"},
        {"empty value", "empty value", ""},
        {"embedded nul", std::string("nul\0key", 7), std::string("nul\0value", 9)},
        {"prefix of the nul key", "nul", "plain"},
        {"upper case", "KEY", "upper"},
        {"lower case", "key", "lower"},
        {"utf-8", "ключ ✓ 鍵", "значение"},
        {"long value", "long", std::string(100000, 'x')},
    };
    Store store(dir_);
    // All cases are written before any is read, so two keys mistaken for one would show as an
    // overwritten value.
    for (const Case& c : cases)
        store.SetString(c.key, c.value);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(store.HasKey(c.key));
        // The fallback text separates a stored empty value from a missing key.
        EXPECT_EQ(store.GetString(c.key, "<absent>"), c.value);
    }
    // A default-constructed view is an empty string too, not SQL NULL.
    store.SetString("null view", std::string_view{});
    EXPECT_EQ(store.GetString("null view", "<absent>"), "");
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(StoreTest, ReadingTheOtherTypeGivesTheDefault) {
    Store store(dir_);
    store.SetString("digits", "12");
    // The text "12" is not converted to a number; a type mismatch counts as no value, though the
    // key exists.
    EXPECT_EQ(store.GetInt("digits", -5), -5);
    store.SetInt("number", 12);
    EXPECT_EQ(store.GetString("number", "none"), "none");
    EXPECT_TRUE(store.HasKey("number"));

    // One value per key: the latest write decides its type.
    store.SetInt("slot", 5);
    store.SetString("slot", "five");
    EXPECT_EQ(store.GetInt("slot", -1), -1);
    EXPECT_EQ(store.GetString("slot"), "five");
    store.SetInt("slot", 6);
    EXPECT_EQ(store.GetString("slot", "none"), "none");
    EXPECT_EQ(store.GetInt("slot"), 6);

    // An integer too wide for int (written by another tool) is not silently truncated.
    RawExec(File(), "INSERT INTO kv (key, value) VALUES ('wide', 4294967296)");
    EXPECT_TRUE(store.HasKey("wide"));
    // 4294967296 is 2 to the power 32, whose low 32 bits are zero, so truncation would give 0
    // instead of the fallback.
    EXPECT_EQ(store.GetInt("wide", -1), -1);
}

TEST_F(StoreTest, DeleteKeyAndDeleteAll) {
    Store store(dir_);
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.SetInt("c", 3);

    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    EXPECT_EQ(store.GetString("b"), "two");
    EXPECT_EQ(store.GetInt("c"), 3);
    // Deleting an unknown key is no error; the empty log at the end covers this call too.
    store.DeleteKey("never set");

    store.DeleteAll();
    for (const char* key : {"a", "b", "c"})
        EXPECT_FALSE(store.HasKey(key)) << key;
    // Clearing removes the entries but leaves the store usable.
    store.SetInt("after", 9);
    EXPECT_EQ(store.GetInt("after"), 9);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(StoreTest, ValuesPersistAcrossReopen) {
    {
        Store store(dir_);
        store.SetInt("level", 7);
        // Written twice and expected as 8 after reopening, so the order of writes has to survive
        // as well.
        store.SetInt("level", 8);
        store.SetString("name", "Ada");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
    }
    {
        Store store(dir_);
        EXPECT_EQ(store.GetInt("level"), 8);
        EXPECT_EQ(store.GetString("name"), "Ada");
        EXPECT_FALSE(store.HasKey("gone"));
        // Runs last in this scope so that the next opening can tell whether the clearing itself
        // was kept.
        store.DeleteAll();
    }
    {
        Store store(dir_);
        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_FALSE(store.HasKey("name"));
    }
    // A healthy file must never be taken for a bad one.
    EXPECT_TRUE(Log::Captured().empty());
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST_F(StoreTest, WritesSurviveSigkillWithoutSaveOrDestructor) {
    {
        Store store(dir_);
        // Gives the killed process something to delete, so a lost deletion would be noticed as
        // well as a lost write.
        store.SetInt("before", 1);
    }
    ASSERT_TRUE(test::RunThenKill([&] {
        // Never freed: neither the destructor nor Save may run before the kill.
        auto* store = new Store(dir_);
        store->SetInt("coins", 250);
        store->SetString("checkpoint", "bridge");
        store->DeleteKey("before");
    }));

    // Opening must recover the killed process's changes, and the empty log shows that such a file
    // is not mistaken for a damaged one.
    Store store(dir_);
    EXPECT_EQ(store.GetInt("coins"), 250);
    EXPECT_EQ(store.GetString("checkpoint"), "bridge");
    EXPECT_FALSE(store.HasKey("before"));
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(StoreTest, SaveCheckpointsWritesIntoTheMainFile) {
    Store store(dir_);
    store.SetInt("coins", 250);
    // Opens a copy of the main file alone, as power loss would leave it if the WAL were lost.
    auto mainFileHas = [&](const char* key) {
        const fs::path copy = root_ / "copy";
        // Starts from an empty folder, so a WAL left by the previous copy cannot join the new one.
        fs::remove_all(copy);
        fs::create_directories(copy);
        fs::copy_file(store.FilePath(), copy / "progress.db");
        // The copy is opened under the usual file name in its own folder, which keeps the original
        // store's connection out of the experiment.
        return Store(copy).GetInt(key, -1);
    };
    EXPECT_EQ(mainFileHas("coins"), -1) << "writes should go to the WAL until Save";
    store.Save();
    // The same key that was missing from the main file a moment ago is there after Save.
    EXPECT_EQ(mainFileHas("coins"), 250);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(StoreTest, BadFileIsMovedAsideAndDefaultsAreRead) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* reason;
    };
    // The cases run from files that are no database at all, through valid databases with other
    // tables, to real stores harmed later. The header case passes 16 as length, so that the nul
    // ending SQLite's signature is included.
    const std::vector<Case> cases = {
        {"garbage bytes", [](const fs::path& file) { WriteBytes(file, Garbage('a')); },
         "file is not a database"},
        {"sqlite header then garbage",
         [](const fs::path& file) { WriteBytes(file, std::string("SQLite format 3\0", 16) + Garbage('z')); },
         "is unreadable ("},
        {"another program's database",
         [](const fs::path& file) {
             // A sound SQLite file, refused because its tables are not the store's.
             RawExec(file,
                     "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);");
         },
         "unexpected schema"},
        {"empty table with the wrong columns",
         [](const fs::path& file) { RawExec(file, "CREATE TABLE kv (a, b); PRAGMA user_version = 1;"); },
         "unexpected schema"},
        {"damaged pages",
         [](const fs::path& file) {
             {
                 Store store(file.parent_path());
                 // 300 values of 200 bytes are 60000 bytes, enough to spread over many pages.
                 for (int i = 0; i < 300; ++i)
                     store.SetString("key" + std::to_string(i), std::string(200, 'v'));
             }
             std::string bytes = ReadBytes(file);
             // At least three blocks of 4096 bytes are needed for the damage to hit stored content
             // and not just the end of a small file.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites bytes 4096 to 8191 and keeps the length and the header, so the file
             // still looks like a database at its start.
             bytes.replace(4096, 4096, std::string(4096, '\xa5'));
             WriteBytes(file, bytes);
         },
         "is unreadable ("},
        {"truncated",
         [](const fs::path& file) {
             {
                 Store store(file.parent_path());
                 for (int i = 0; i < 300; ++i)
                     store.SetString("key" + std::to_string(i), std::string(200, 'v'));
             }
             const std::string bytes = ReadBytes(file);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Keeps the first 8192 bytes, so the header is intact but describes more than is
             // left.
             WriteBytes(file, bytes.substr(0, 2 * 4096));
         },
         "is unreadable ("},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path dir = root_ / ("case" + std::to_string(i));
        const fs::path file = dir / "progress.db";
        fs::create_directories(dir);
        c.make(file);
        // Taken before the store sees the file, to prove later that the moved copy is identical
        // byte for byte.
        const std::string original = ReadBytes(file);
        // Some cases use a Store to build their file, so the log is emptied before the opening
        // that counts.
        Log::ClearCaptured();
        {
            Store store(dir);
            EXPECT_TRUE(store.IsPersistent());
            // The damaged and truncated files did hold key0 and key1; the defaults show that the
            // store starts afresh instead of salvaging rows.
            EXPECT_EQ(store.GetInt("key0", -1), -1);
            EXPECT_EQ(store.GetString("key0", "default"), "default");
            EXPECT_FALSE(store.HasKey("key1"));
            ASSERT_EQ(Log::Captured().size(), 1u);
            const Log::Entry& line = Log::Captured()[0];
            EXPECT_EQ(line.level, Log::Level::Error);
            EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("moved aside to progress.db.corrupt-1"), std::string::npos) << line.text;
            EXPECT_EQ(ReadBytes(dir / "progress.db.corrupt-1"), original);
            // A descriptor still pointing at the moved file would mean the failed connection had
            // not been closed.
            EXPECT_FALSE(ProcessHoldsOpen(dir / "progress.db.corrupt-1"));
            store.SetInt("fresh", 1);
        }
        // The replacement is a healthy store of its own.
        Log::ClearCaptured();
        // The temporary store reopens the replacement, which must hold its value and log nothing.
        EXPECT_EQ(Store(dir).GetInt("fresh"), 1);
        EXPECT_TRUE(Log::Captured().empty());
    }
}

TEST_F(StoreTest, EachCorruptionGetsItsOwnAsideFile) {
    fs::create_directories(dir_);
    const std::string first = Garbage('1');
    const std::string second = Garbage('2');
    WriteBytes(File(), first);
    {
        Store store(dir_);
        store.SetInt("coins", 5);
    }
    // The healthy replacement is spoiled in turn while corrupt-1 already exists, so the second
    // move has to pick the next number instead of overwriting the first.
    WriteBytes(File(), second);
    Log::ClearCaptured();
    {
        Store store(dir_);
        EXPECT_EQ(store.GetInt("coins", -1), -1);
    }
    EXPECT_EQ(ReadBytes(Aside(1)), first);
    EXPECT_EQ(ReadBytes(Aside(2)), second);
    // The log was cleared after the first corruption, so this line belongs to the second.
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::Contains("moved aside to progress.db.corrupt-2"));
}

TEST_F(StoreTest, BadFileTakesItsWalAlong) {
    // SQLite would delete, or replay, a WAL it finds next to the fresh file.
    fs::create_directories(dir_);
    const fs::path wal = dir_ / "progress.db-wal";
    WriteBytes(File(), Garbage('w'));
    // Its content is no valid WAL, which does not matter: the test is about where the bytes end
    // up.
    WriteBytes(wal, "the bad file's log");
    {
        Store store(dir_);
        store.SetInt("fresh", 1);
        EXPECT_EQ(store.GetInt("fresh"), 1);
    }
    EXPECT_EQ(ReadBytes(Aside(1)), Garbage('w'));
    // Appending to the path gives progress.db.corrupt-1-wal, so the pair still matches under
    // SQLite's naming.
    EXPECT_EQ(ReadBytes(fs::path(Aside(1)) += "-wal"), "the bad file's log");
}

TEST_F(StoreTest, LockedFileIsLeftAloneAndTheGameRunsFromMemory) {
    {
        Store store(dir_);
        store.SetInt("coins", 5);
    }
    // Another instance of the game holding the file.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
    // The deletion stays uncommitted: it keeps the file locked, and the rollback below undoes it.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM kv;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        Store store(dir_);
        EXPECT_FALSE(store.IsPersistent());
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find(File().string()), std::string::npos)
            << Log::Captured()[0].text;
        // Goes to memory, so it is readable here and gone with this store.
        store.SetInt("coins", 7);
        EXPECT_EQ(store.GetInt("coins"), 7);
    }
    // The lock has to be released before the last store opens, or that one would fall back to
    // memory too.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // A locked file is not a damaged one and must not be moved aside.
    EXPECT_FALSE(fs::exists(Aside(1)));
    Store store(dir_);
    EXPECT_TRUE(store.IsPersistent());
    // The value from before the lock: 7 stayed in memory, and the holder's deletion was rolled
    // back.
    EXPECT_EQ(store.GetInt("coins"), 5);
}

TEST_F(StoreTest, UnusableFolderFallsBackToMemory) {
    const fs::path notAFolder = root_ / "not-a-folder";
    WriteBytes(notAFolder, "x");
    // A regular file stands where a folder would be needed, so creating the path fails even for
    // root, whom permissions would not stop.
    Store store(notAFolder / "data");
    EXPECT_FALSE(store.IsPersistent());
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find(notAFolder.string()), std::string::npos)
        << Log::Captured()[0].text;

    store.SetInt("coins", 3);
    store.SetString("name", "Ada");
    // Saving without a file must add no further line, which the count below confirms.
    store.Save();
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_EQ(store.GetString("name"), "Ada");
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(ReadBytes(notAFolder), "x");
}

TEST_F(StoreTest, ReadOnlyStoreShowsItsProgressAndChangesNothing) {
    struct Case {
        const char* name;
        bool fileReadOnly;
        bool folderReadOnly;
        // The last writes still sit in the WAL, as a killed game leaves them.
        bool killedBeforeClosing;
    };
    const Case cases[] = {
        {"read-only file", true, false, false},
        {"read-only folder", false, true, false},
        {"read-only file and folder", true, true, false},
        {"read-only file, writes in the WAL", true, false, true},
        {"read-only folder, writes in the WAL", false, true, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path dir = root_ / ("case" + std::to_string(i));
        const fs::path file = dir / "progress.db";
        const fs::path wal = dir / "progress.db-wal";
        {
            Store store(dir);
            // An older value than the 250 written next, so reading 100 later would mean the WAL
            // had been ignored.
            store.SetInt("coins", 100);
            store.SetString("checkpoint", "bridge");
        }
        if (c.killedBeforeClosing) {
            // The store is deliberately not freed, because closing it would clear the WAL this
            // case needs.
            ASSERT_TRUE(test::RunThenKill([&] { (new Store(dir))->SetInt("coins", 250); }));
            ASSERT_TRUE(fs::exists(wal));
        } else {
            // The temporary is destroyed at the end of the statement, which closes the store
            // properly.
            Store(dir).SetInt("coins", 250);
        }
        const std::string fileBefore = ReadBytes(file);
        const std::string walBefore = ReadBytes(wal);

        // Done after the files have been written, so they all change hands, and before the
        // permissions are reduced.
        ASSERT_TRUE(AsOrdinaryUser::Adopt(root_));
        if (c.fileReadOnly) fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
        if (c.folderReadOnly) fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
        // Drops lines from preparing the case; the next opening has to account for exactly one.
        Log::ClearCaptured();
        {
            AsOrdinaryUser user;
            if (!user.Works()) GTEST_SKIP() << "running as root and cannot switch to an ordinary user";
            // Checks that the restriction really holds for this user, since some file systems
            // ignore permission bits and the case would then prove nothing.
            if (MayWrite(c.fileReadOnly ? file : dir))
                GTEST_SKIP() << "this file system does not enforce write permissions";

            Store store(dir);
            EXPECT_TRUE(store.IsReadOnly());
            EXPECT_FALSE(store.IsPersistent());
            // 250 rather than 100: in the WAL cases this value has to be found there although
            // nothing may be written.
            EXPECT_EQ(store.GetInt("coins"), 250);
            EXPECT_EQ(store.GetString("checkpoint"), "bridge");
            ASSERT_EQ(Log::Captured().size(), 1u);
            const Log::Entry& line = Log::Captured()[0];
            // A warning, not an error, because the progress can still be read.
            EXPECT_EQ(line.level, Log::Level::Warning);
            EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("will not be kept"), std::string::npos) << line.text;

            // Refused, and the opening line was the only report.
            EXPECT_FALSE(store.SetInt("coins", 999));
            EXPECT_FALSE(store.SetString("checkpoint", "harbour"));
            EXPECT_FALSE(store.DeleteKey("checkpoint"));
            EXPECT_FALSE(store.DeleteAll());
            store.Save();
            EXPECT_EQ(store.GetInt("coins"), 250);
            // The refused write and the refused deletions left the old text in place.
            EXPECT_EQ(store.GetString("checkpoint"), "bridge");
            EXPECT_EQ(Log::Captured().size(), 1u);
        }
        EXPECT_EQ(ReadBytes(file), fileBefore);
        // Where there was no WAL before, both reads are empty, so this also shows that none was
        // left behind.
        EXPECT_EQ(ReadBytes(wal), walBefore);
        EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));

        // Writable again, the same progress carries on.
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
        Log::ClearCaptured();
        Store store(dir);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("coins"), 250);
        EXPECT_TRUE(Log::Captured().empty());
    }
}

TEST_F(StoreTest, FileThatCannotBeOpenedIsLeftAlone) {
    // The store closes at the end of the statement, so the bytes read next are settled.
    Store(dir_).SetInt("coins", 250);
    const std::string before = ReadBytes(File());
    // Ownership changes while the process may still do so; afterwards not even the owner can open
    // the file.
    ASSERT_TRUE(AsOrdinaryUser::Adopt(root_));
    fs::permissions(File(), fs::perms::none);
    Log::ClearCaptured();
    {
        AsOrdinaryUser user;
        if (!user.Works()) GTEST_SKIP() << "running as root and cannot switch to an ordinary user";
        // Tries a real open, since a file system that ignores permissions would let the store in.
        if (std::ifstream(File()).is_open()) GTEST_SKIP() << "this file system does not enforce permissions";
        Store store(dir_);
        EXPECT_FALSE(store.IsPersistent());
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find(File().string()), std::string::npos)
            << Log::Captured()[0].text;
    }
    // Read permission must return before the bytes can be compared.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    // Being denied access says nothing about the content, so the file is not treated as corrupt.
    EXPECT_FALSE(fs::exists(Aside(1)));
    EXPECT_EQ(ReadBytes(File()), before);
}

TEST_F(StoreTest, IntsOutsideIntRangeAreRefusedNotWrapped) {
    Store store(dir_);
    // The value that must outlast the refused writes below.
    ASSERT_TRUE(store.SetInt("coins", 7));
    struct Case {
        const char* name;
        std::function<bool()> write;
        // The number as the log must print it: the rejected value itself, so UINT64_MAX appears as
        // 18446744073709551615 and not as -1.
        const char* shown;
    };
    // The values lie just past both int limits or would wrap to a plausible number, and are passed
    // as signed and unsigned types of different widths.
    const std::vector<Case> cases = {
        {"2^32 (wraps to 0)", [&] { return store.SetInt("coins", int64_t{1} << 32); }, "4294967296"},
        {"INT_MAX + 1", [&] { return store.SetInt("coins", int64_t{INT_MAX} + 1); }, "2147483648"},
        {"INT_MIN - 1", [&] { return store.SetInt("coins", int64_t{INT_MIN} - 1); }, "-2147483649"},
        {"unsigned past INT_MAX", [&] { return store.SetInt("coins", 3000000000u); }, "3000000000"},
        {"UINT64_MAX (wraps to -1)", [&] { return store.SetInt("coins", UINT64_MAX); },
         "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCaptured();
        EXPECT_FALSE(c.write());
        // A wrapped write would show here, as 0 for 2 to the power 32.
        EXPECT_EQ(store.GetInt("coins"), 7);
        ASSERT_EQ(Log::Captured().size(), 1u);
        const Log::Entry& line = Log::Captured()[0];
        EXPECT_EQ(line.level, Log::Level::Error);
        EXPECT_NE(line.text.find(std::string("'coins' = ") + c.shown), std::string::npos) << line.text;
    }
    // Wide types holding values that fit are stored.
    EXPECT_TRUE(store.SetInt("coins", int64_t{INT_MIN}));
    EXPECT_EQ(store.GetInt("coins"), INT_MIN);
    EXPECT_TRUE(store.SetInt("coins", uint64_t{INT_MAX}));
    EXPECT_EQ(store.GetInt("coins"), INT_MAX);
}

TEST_F(StoreTest, FailingWritesAreReportedOnceThoughReadsWork) {
    Store store(dir_);
    store.SetInt("coins", 5);
    const fs::path wal = fs::path(File()) += "-wal";
    // 65536 bytes, too much to fit without making the WAL grow.
    const std::string big(64 * 1024, 'x');
    {
        // Freezes file growth at the WAL's present size, so new writes fail while reads go on.
        NoRoomPast full(wal);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(store.SetString("journal", big));
            EXPECT_EQ(store.GetInt("coins"), 5);
            // A failed write must leave no trace of its key.
            EXPECT_FALSE(store.HasKey("journal"));
        }
    }
    // Five failures in a row count as one problem and give one line.
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("could not write 'journal'"), std::string::npos)
        << Log::Captured()[0].text;

    // Once writes work again, a new failure is worth a new line.
    EXPECT_TRUE(store.SetString("journal", big));
    EXPECT_EQ(store.GetString("journal"), big);
    {
        // Measures the WAL again, since the successful write made it longer; the old limit would
        // not describe it.
        NoRoomPast full(wal);
        EXPECT_FALSE(store.DeleteKey("journal"));
        EXPECT_FALSE(store.SetInt("coins", 6));
    }
    // The deletion and the write both fail, but they belong to one new run of failures, so the
    // total rises from 1 to 2.
    EXPECT_EQ(Log::Captured().size(), 2u);
}

}  // namespace
}  // namespace sky
