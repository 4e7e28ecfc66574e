/*
 * Opens SQLite store files in different states and checks what becomes of each: a new file gets
 * the current schema, a sound one is reused, an old one is migrated, a damaged one is moved aside,
 * and a locked or newer one is refused untouched. RawDatabase prepares and inspects files through
 * SQLite itself, while MakeFilledStore writes them through the service. Whatever prepares a file
 * is closed before the store opens it, except where a held lock is the point. The last two tests
 * cover several stores on one file and uploads from many threads.
 */
#include "service/sqlite/SqliteStorage.h"

#include "../ServiceTestSupport.h"
#include "service/Crypto.h"
#include "service/sqlite/Schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

using service::ErrorCode;
using service::SqliteStorage;
using service_test::CapturedServiceLog;
using service_test::ScratchFolder;
using service_test::TITLE;

namespace {

// A raw connection for setting up files the way an older or broken program left them.
class RawDatabase {
public:
    // SQLite creates the file if it is not there, so this also serves to start a store from
    // nothing.
    explicit RawDatabase(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK);
    }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    // Closing succeeds only when no prepared statement is left, which is why Text() finalizes its
    // own.
    ~RawDatabase() { sqlite3_close(_db); }

    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        // The message is allocated by SQLite and has to be released with its own function; without
        // an error the pointer is null and this does nothing.
        sqlite3_free(error);
    }
    // Returns the first column of the first row as text, also for numbers such as user_version, or
    // an empty string when there is no row.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        std::string text;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // Copied at once, because the pointer belongs to the statement and is gone after
            // sqlite3_finalize.
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* _db = nullptr;
};

class SqliteStorageTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _scratch / "store.sqlite3"; }

    // Fills a store with enough rows to span many pages, then closes it.
    void MakeFilledStore() {
        auto storage = SqliteStorage::Open(File()).Value();
        service::Backend backend(storage, _clock, {TITLE});
        // 60 values of 500 bytes are 30,000 bytes, more than seven pages of 4096, which gives the
        // damage cases a middle to hit.
        for (int i = 0; i < 60; ++i) {
            auto login = backend.LoginWithCustomId({TITLE, "device-" + std::to_string(i), true});
            ASSERT_TRUE(login.IsOk());
            ASSERT_TRUE(backend
                            .UpdatePlayerData(login.Value().SessionTicket,
                                              {{{"Archievement", std::string(500, 'x')}}, {}})
                            .IsOk());
        }
    }

    // Files beside the store whose names start with "store.sqlite3.corrupt-".
    std::vector<std::string> MovedAside() const {
        // Collects bare file names without the folder, the form in which the log line is searched
        // for them.
        std::vector<std::string> names;
        for (const std::string& name : _scratch.Listing()) {
            if (name.starts_with("store.sqlite3.corrupt-")) {
                names.push_back(name);
            }
        }
        return names;
    }

    ScratchFolder _scratch;
    CapturedServiceLog _log;
    std::shared_ptr<service::ManualClock> _clock = std::make_shared<service::ManualClock>();
};

// Opened for reading and writing together, the file keeps its length and its other bytes; opened
// for writing alone it would be emptied first.
void Overwrite(const std::filesystem::path& file, std::streamoff offset, const std::string& bytes) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST_F(SqliteStorageTest, ANewStoreUsesAWriteAheadLogAndTheLatestSchema) {
    auto storage = SqliteStorage::Open(File());
    ASSERT_TRUE(storage.IsOk()) << storage.GetError().Message;
    RawDatabase raw(File());
    // WAL mode is recorded in the database file, so a second connection sees what the store chose.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("PRAGMA user_version"),
              std::to_string(service::sqlite::LATEST_SCHEMA_VERSION));
    EXPECT_TRUE(_log.Errors().empty());
}

TEST_F(SqliteStorageTest, ADamagedFileIsMovedAsideWithALogLineAndANewStoreStarts) {
    struct Case {
        const char* What;
        std::function<void(const std::filesystem::path&)> Damage;
    };
    const Case cases[] = {
        {"not a database at all",
         [](const std::filesystem::path& file) {
             std::ofstream(file, std::ios::trunc) << std::string(5000, 'z');
         }},
        {"a page overwritten in the middle",
         [](const std::filesystem::path& file) {
             // With pages of 4096 bytes this changes bytes 12,298 to 15,297, all inside the fourth
             // page. The header in the first page stays intact, so the damage is not visible from
             // the start of the file.
             Overwrite(file, 4096 * 3 + 10, std::string(3000, '\xa5'));
         }},
        {"cut short",
         [](const std::filesystem::path& file) {
             // The header stays valid here too, but the pages it counts are no longer all there.
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from an empty folder; a file moved aside by the case before would
        // otherwise be counted again.
        std::filesystem::remove_all(_scratch.Path());
        std::filesystem::create_directories(_scratch.Path());
        MakeFilledStore();
        const std::uintmax_t before = std::filesystem::file_size(File());
        // Makes sure that the rows have reached the main file and not only the write-ahead log,
        // and that the fourth page exists to be overwritten.
        ASSERT_GT(before, 4096u * 6);
        c.Damage(File());
        // Read before the store is opened again, because afterwards a new database stands at this
        // path.
        const std::string damaged = [&] {
            std::ifstream in(File(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();

        auto reopened = SqliteStorage::Open(File());
        ASSERT_TRUE(reopened.IsOk()) << reopened.GetError().Message;

        ASSERT_EQ(MovedAside().size(), 1u);
        std::ifstream aside(_scratch / MovedAside()[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged)
            << "the damaged file is kept as it was";
        ASSERT_FALSE(_log.Errors().empty());
        // The log is shared by all the cases, so the newest error is the one to look at.
        const std::string line = _log.Errors().back();
        EXPECT_NE(line.find("damaged"), std::string::npos) << line;
        // The line has to name the file that was set aside, so that whoever reads the log can find
        // the old data.
        EXPECT_NE(line.find(MovedAside()[0]), std::string::npos) << line;

        // The new store is empty and works.
        service::Backend backend(reopened.Value(), _clock, {TITLE});
        // "device-1" had an account in the damaged store. That it is created anew shows that
        // nothing was carried over.
        auto login = backend.LoginWithCustomId({TITLE, "device-1", true});
        ASSERT_TRUE(login.IsOk()) << login.GetError().Message;
        EXPECT_TRUE(login.Value().bNewlyCreated);
    }
}

TEST_F(SqliteStorageTest, ASoundStoreIsReopenedAsItIs) {
    MakeFilledStore();
    auto reopened = SqliteStorage::Open(File());
    ASSERT_TRUE(reopened.IsOk());
    EXPECT_TRUE(MovedAside().empty());
    service::Backend backend(reopened.Value(), _clock, {TITLE});
    // With false no account may be created, so the login succeeds only if the stored account
    // survived.
    auto login = backend.LoginWithCustomId({TITLE, "device-7", false});
    ASSERT_TRUE(login.IsOk()) << login.GetError().Message;
    EXPECT_EQ(backend.GetPlayerData(login.Value().SessionTicket).Value().size(), 1u);
}

TEST_F(SqliteStorageTest, AStoreAnotherProgramHoldsLockedIsRefusedNotMovedAside) {
    {
        // Closed at the end of this block, leaving a valid database with SQLite's default rollback
        // journal. In that mode an exclusive transaction shuts out readers too; in WAL mode they
        // could still read.
        RawDatabase raw(File());
        raw.Exec("CREATE TABLE t (x)");
    }
    RawDatabase holder(File());
    holder.Exec("BEGIN EXCLUSIVE");
    holder.Exec("INSERT INTO t VALUES (1)");

    SqliteStorage::Options options;
    // The lock is held throughout the test, so waiting longer would only make the test slower.
    options.BusyTimeout = std::chrono::milliseconds(50);
    auto opened = SqliteStorage::Open(File(), options);
    ASSERT_FALSE(opened.IsOk());
    EXPECT_EQ(opened.GetError().Code, ErrorCode::StorageFailure);
    EXPECT_NE(opened.GetError().Message.find("try again later"), std::string::npos)
        << opened.GetError().Message;
    // A lock says nothing about damage: moving the file away would take it from the program that
    // is using it.
    EXPECT_TRUE(MovedAside().empty());
    holder.Exec("ROLLBACK");
}

TEST_F(SqliteStorageTest, AStoreOfANewerSchemaIsRefusedAndLeftAlone) {
    // The result is a temporary, so the store is closed again before the raw connection changes
    // the version.
    ASSERT_TRUE(SqliteStorage::Open(File()).IsOk());
    {
        RawDatabase raw(File());
        raw.Exec("PRAGMA user_version = 99");
    }
    auto opened = SqliteStorage::Open(File());
    ASSERT_FALSE(opened.IsOk());
    EXPECT_NE(opened.GetError().Message.find("newer version"), std::string::npos);
    EXPECT_TRUE(MovedAside().empty());
    RawDatabase raw(File());
    // The version is still 99, so the refusal did not write the older program's number over it.
    EXPECT_EQ(raw.Text("PRAGMA user_version"), "99");
}

// The schema of version 1 exactly as the first program wrote it.
TEST_F(SqliteStorageTest, AVersion1StoreIsMigratedKeepingAccountsDataAndStatistics) {
    // Accounts are found by the hash of the custom id, so the row inserted below must hold the
    // same digest that a login as "old-device" works out.
    const std::string customIdHash = service::Sha256Hex("old-device");
    {
        RawDatabase raw(File());
        raw.Exec("PRAGMA journal_mode = WAL");
        raw.Exec("CREATE TABLE players (player_id TEXT PRIMARY KEY, custom_id_hash TEXT NOT NULL "
                 "UNIQUE, created_at INTEGER NOT NULL) STRICT");
        raw.Exec("CREATE TABLE sessions (ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL "
                 "REFERENCES players(player_id), expires_at INTEGER NOT NULL) STRICT");
        raw.Exec("CREATE INDEX sessions_by_expiry ON sessions(expires_at)");
        raw.Exec("CREATE TABLE player_data (player_id TEXT NOT NULL REFERENCES "
                 "players(player_id), data_key TEXT NOT NULL, value TEXT NOT NULL, updated_at "
                 "INTEGER NOT NULL, PRIMARY KEY (player_id, data_key)) STRICT, WITHOUT ROWID");
        raw.Exec("CREATE TABLE player_statistics (player_id TEXT NOT NULL REFERENCES "
                 "players(player_id), statistic_name TEXT NOT NULL, value INTEGER NOT NULL, "
                 "updated_at INTEGER NOT NULL, PRIMARY KEY (player_id, statistic_name)) STRICT, "
                 "WITHOUT ROWID");
        raw.Exec("CREATE INDEX player_statistics_by_rank ON player_statistics(statistic_name, "
                 "value DESC, updated_at, player_id)");
        raw.Exec("INSERT INTO players VALUES ('00112233aabbccdd', '" + customIdHash + "', 5)");
        raw.Exec("INSERT INTO player_data VALUES ('00112233aabbccdd', 'Archievement', "
                 "'{\"ShyKedama\":{\"eID\":6,\"bCleared\":false,\"CurrentProgress\":12}}', 5)");
        raw.Exec("INSERT INTO player_statistics VALUES ('00112233aabbccdd', 'CollectedCandy', "
                 "170, 5)");
        // The number in user_version tells the store which schema it has found; a file that never
        // set it reads 0.
        raw.Exec("PRAGMA user_version = 1");
    }

    auto opened = SqliteStorage::Open(File());
    ASSERT_TRUE(opened.IsOk()) << opened.GetError().Message;
    EXPECT_TRUE(MovedAside().empty());
    {
        RawDatabase raw(File());
        EXPECT_EQ(raw.Text("PRAGMA user_version"),
                  std::to_string(service::sqlite::LATEST_SCHEMA_VERSION));
    }

    service::Backend backend(opened.Value(), _clock, {TITLE});
    // Creating is allowed here, so a lost account would not fail the login. The two checks on
    // bNewlyCreated and PlayerId are what show that the old row was found.
    auto login = backend.LoginWithCustomId({TITLE, "old-device", true});
    ASSERT_TRUE(login.IsOk()) << login.GetError().Message;
    EXPECT_FALSE(login.Value().bNewlyCreated);
    EXPECT_EQ(login.Value().PlayerId, "00112233aabbccdd");
    const std::string ticket = login.Value().SessionTicket;
    EXPECT_EQ(backend.GetPlayerData(ticket).Value().at("Archievement").Value,
              "{\"ShyKedama\":{\"eID\":6,\"bCleared\":false,\"CurrentProgress\":12}}");
    auto top = backend.GetStatisticLeaderboard(ticket, "CollectedCandy", 0, 10);
    ASSERT_EQ(top.Value().size(), 1u);
    EXPECT_EQ(top.Value()[0].Value, 170);

    // What version 2 added works on the migrated file.
    service::LeaderboardService boards(opened.Value(), _clock);
    auto board = boards.CreateBoard("Candies");
    ASSERT_TRUE(board.IsOk()) << board.GetError().Message;
    auto identity = service::LeaderboardService::NewPlayerIdentity().Value();
    EXPECT_TRUE(boards.Upload({board.Value().PublicKey, identity, "old friend", 170, ""}).IsOk());
}

// Each store is opened separately on the same path. The reader also accepts a ticket issued
// through the writer, so sessions are shared through the file as well as data.
TEST_F(SqliteStorageTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    auto first = SqliteStorage::Open(File()).Value();
    auto second = SqliteStorage::Open(File()).Value();
    service::Backend writer(first, _clock, {TITLE});
    service::Backend reader(second, _clock, {TITLE});
    auto login = writer.LoginWithCustomId({TITLE, "device", true});
    ASSERT_TRUE(writer.UpdatePlayerData(login.Value().SessionTicket, {{{"k", "v"}}, {}}).IsOk());
    EXPECT_EQ(reader.GetPlayerData(login.Value().SessionTicket).Value().at("k").Value, "v");
}

TEST_F(SqliteStorageTest, UploadsArrivingTogetherAreCommittedTogetherEachWithItsOwnOutcome) {
    auto storage = SqliteStorage::Open(File()).Value();
    service::LeaderboardService boards(storage, _clock);
    const std::string known = boards.CreateBoard("Known").Value().PublicKey;
    // A well-formed key of no board, so these uploads fail with NotFound and not for their form.
    const std::string unknown(64, 'e');
    constexpr int WRITERS = 24;
    // Sized before any thread starts: each thread writes only its own element and the vector never
    // moves, so no lock is needed. A value left at -1 would mean that a thread recorded no
    // outcome.
    std::vector<int> outcomes(WRITERS, -1); // 0 ok, 1 not found, 2 other
    std::vector<std::string> identities(WRITERS);
    std::vector<std::thread> threads;
    std::atomic<int> ready = 0;
    for (int i = 0; i < WRITERS; ++i) {
        identities[i] = service::LeaderboardService::NewPlayerIdentity().Value();
        // The index is captured by value, since the loop goes on changing its own copy while the
        // thread runs.
        threads.emplace_back([&, i] {
            ++ready;
            // Holds every thread until all 24 have started, so that the uploads arrive close
            // together and not one by one.
            while (ready.load() < WRITERS) {
                std::this_thread::yield();
            }
            // Every third writer names the unknown board, so good and bad uploads are mixed; a bad
            // one must not make its neighbours fail.
            auto receipt = boards.Upload({i % 3 == 0 ? unknown : known, identities[i],
                                          "P" + std::to_string(i), i, "", false});
            outcomes[i] = receipt ? 0 : receipt.GetError().Code == ErrorCode::NotFound ? 1 : 2;
        });
    }
    for (std::thread& thread : threads) {
        // All threads have to end before their outcomes are read; joining also makes what they
        // wrote visible here.
        thread.join();
    }
    for (int i = 0; i < WRITERS; ++i) {
        EXPECT_EQ(outcomes[i], i % 3 == 0 ? 1 : 0) << "writer " << i;
    }
    // Every acknowledged entry is there once, also for a store opened afresh.
    auto reopened = SqliteStorage::Open(File()).Value();
    // The lowest possible start time lets entries of any age through, and 100 is more than the
    // number of writers, so nothing is cut off.
    auto page = reopened->ReadEntries(known, std::numeric_limits<std::int64_t>::min(), 0, 100);
    ASSERT_TRUE(page.IsOk());
    // Writers 0, 3, 6 and so on to 21 are the 8 that were refused, which leaves 24 - 8 = 16 rows.
    EXPECT_EQ(page.Value().Rows.size(), static_cast<std::size_t>(WRITERS - WRITERS / 3));
}
