/*
 * Keeps accounts, sessions, player data, statistics and leaderboards in one SQLite file, shared by
 * many threads through a pool of connections. An operation borrows a connection as a Lease, and
 * what its Transaction leaves uncommitted is rolled back before the lease returns the connection.
 * Writing operations take _writeMutex first and a connection second, so waiting writers hold no
 * connection that readers could use. Leaderboard uploads go through a queue that puts several into
 * one transaction. Opening checks the file, moves a damaged one aside, and migrates before the
 * storage is handed out.
 */
#include "service/sqlite/SqliteStorage.h"

#include "service/Log.h"
#include "service/sqlite/Connection.h"
#include "service/sqlite/Schema.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

namespace service {

using sqlite::Connection;
using sqlite::Statement;
using sqlite::Transaction;

namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
    return stamp;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    // Appends to the whole name, the way SQLite names its side files: 'store.db' gives
    // 'store.db-wal'.
    return std::filesystem::path(file.string() + suffix);
}

// Renames the damaged file (and its write-ahead log, which may hold the newest pages) to a
// free name beside it; the shared-memory index is only a cache and goes.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    const std::string stamp = UtcStamp();
    std::filesystem::path aside = WithSuffix(file, ".corrupt-" + stamp);
    std::error_code error;
    // Damage found twice within one second gives the same stamp; the second file then gets '-2',
    // the third '-3'.
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = WithSuffix(file, ".corrupt-" + stamp + "-" + std::to_string(n));
    }
    std::filesystem::rename(file, aside, error);
    if (error) {
        return MakeError(ErrorCode::StorageFailure, "the store '" + file.string() +
                                                        "' is damaged and cannot be moved aside (" +
                                                        error.message() +
                                                        "); move or remove it by hand");
    }
    const std::filesystem::path log = WithSuffix(file, "-wal");
    if (std::filesystem::exists(log, error)) {
        // The log takes the new name of its database, because SQLite looks for it by that name;
        // left behind, it would lie beside the new store.
        std::filesystem::rename(log, WithSuffix(aside, "-wal"), error);
    }
    std::filesystem::remove(WithSuffix(file, "-shm"), error);
    return aside;
}

// Opens an existing file and runs SQLite's integrity check. Ok when the file is sound or
// absent; the reason when it is damaged; an error when it cannot be judged (locked, no
// access), in which case it must be left alone.
struct Verdict {
    bool bDamaged = false;
    std::string Reason;
};

Result<Verdict> CheckFile(const std::filesystem::path& file,
                          std::chrono::milliseconds busyTimeout) {
    std::error_code error;
    // A missing or empty file is one that Open will fill, not a damaged one.
    if (!std::filesystem::exists(file, error) || std::filesystem::file_size(file, error) == 0) {
        return Verdict{};
    }
    int openFailure = SQLITE_OK;
    Result<std::unique_ptr<Connection>> opened =
        Connection::Open(file, false, busyTimeout, &openFailure);
    if (!opened) {
        // Only these two codes count as damage. Anything else, such as a lock held by another
        // program, is returned as an error, so Open stops and does not move a sound file away.
        if (openFailure == SQLITE_CORRUPT || openFailure == SQLITE_NOTADB) {
            return Verdict{true, opened.GetError().Message};
        }
        return opened.GetError();
    }
    Connection& connection = *opened.Value();
    Result<Statement> check = connection.Prepare("PRAGMA integrity_check");
    Result<bool> row = check ? check.Value().Next() : Result<bool>(check.GetError());
    if (!row) {
        const int code = connection.LastErrorCode();
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            return Verdict{true, row.GetError().Message};
        }
        return row.GetError();
    }
    // The check answers with the single row 'ok' or with rows that describe problems; the first
    // problem is enough for the reason.
    const std::string first = row.Value() ? check.Value().Text(0) : std::string("no answer");
    if (first != "ok") {
        return Verdict{true, first};
    }
    return Verdict{};
}

Status UseWriteAheadLog(Connection& connection, const std::filesystem::path& file) {
    Result<Statement> mode = connection.Prepare("PRAGMA journal_mode = WAL");
    SERVICE_RETURN_IF_FAILED(mode);
    Result<bool> row = mode.Value().Next();
    SERVICE_RETURN_IF_FAILED(row);
    const std::string chosen = row.Value() ? mode.Value().Text(0) : std::string();
    if (chosen != "wal") {
        LogError("The store '" + file.string() +
                 "' cannot use a write-ahead log here (journal mode '" + chosen +
                 "'); it goes on without one");
    }
    return Ok();
}

} // namespace

// One borrowed connection, given back when the lease ends, on every path out of an operation.
// Declare it before the Transaction and statements that use it: they are then destroyed first, and
// the connection returns to the pool with no work open on it.
class SqliteStorage::Lease {
public:
    Lease(SqliteStorage& owner, std::unique_ptr<Connection> connection)
        : _owner(&owner), _connection(std::move(connection)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
        if (_connection) {
            _owner->GiveBack(std::move(_connection));
        }
    }
    Connection& operator*() { return *_connection; }

private:
    SqliteStorage* _owner;
    std::unique_ptr<Connection> _connection;
};

Result<std::shared_ptr<SqliteStorage>> SqliteStorage::Open(const std::filesystem::path& file) {
    return Open(file, Options{});
}

Result<std::shared_ptr<SqliteStorage>> SqliteStorage::Open(const std::filesystem::path& file,
                                                           Options options) {
    if (options.MaxConnections < 1) {
        options.MaxConnections = 1;
    }
    // The check uses its own connection, closed again before MoveAside renames the file.
    Result<Verdict> verdict = CheckFile(file, options.BusyTimeout);
    SERVICE_RETURN_IF_FAILED(verdict);
    if (verdict.Value().bDamaged) {
        Result<std::filesystem::path> aside = MoveAside(file);
        SERVICE_RETURN_IF_FAILED(aside);
        LogError("The store '" + file.string() + "' is damaged (" + verdict.Value().Reason +
                 "); it was moved aside to '" + aside.Value().string() +
                 "' and a new, empty store was started");
    }
    Result<std::unique_ptr<Connection>> opened = Connection::Open(file, true, options.BusyTimeout);
    SERVICE_RETURN_IF_FAILED(opened);
    SERVICE_RETURN_IF_FAILED(UseWriteAheadLog(*opened.Value(), file));
    SERVICE_RETURN_IF_FAILED(sqlite::Migrate(*opened.Value()));
    std::shared_ptr<SqliteStorage> storage(new SqliteStorage(file, options));
    // Counts the connection put into _idle on the next line; with a limit of 4, Acquire may open
    // three more.
    storage->_openConnections = 1;
    storage->_idle.push_back(std::move(opened.Value()));
    return storage;
}

SqliteStorage::SqliteStorage(std::filesystem::path file, Options options)
    : _file(std::move(file)), _options(options) {}

SqliteStorage::~SqliteStorage() = default;

// Hands out an idle connection, else opens one below the limit, else waits for one to come back.
// The wait has no time limit, so an operation must not call Acquire while it holds a lease: with
// every connection out, it could wait for itself.
Result<SqliteStorage::Lease> SqliteStorage::Acquire() {
    std::unique_lock lock(_mutex);
    while (true) {
        if (!_idle.empty()) {
            std::unique_ptr<Connection> connection = std::move(_idle.back());
            _idle.pop_back();
            return Lease(*this, std::move(connection));
        }
        if (_openConnections < _options.MaxConnections) {
            // The place is counted before the lock is dropped, so threads opening at the same time
            // cannot pass the limit, and a slow open does not block the pool.
            ++_openConnections;
            lock.unlock();
            // Never made anew here: a store that vanished must not come back empty.
            Result<std::unique_ptr<Connection>> opened =
                Connection::Open(_file, false, _options.BusyTimeout);
            if (!opened) {
                lock.lock();
                // Gives the place back and wakes a waiter, which may now try an open of its own;
                // without the wake it could sleep although there is room.
                --_openConnections;
                _returned.notify_one();
                return opened.GetError();
            }
            return Lease(*this, std::move(opened.Value()));
        }
        _returned.wait(lock);
    }
}

void SqliteStorage::GiveBack(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(_mutex);
    _idle.push_back(std::move(connection));
    _returned.notify_one();
}

// Inserts first and reads afterwards, so the answer is right whether the account is new or not. If
// the custom id already belongs to P1 and the caller offers P2, the insert changes 0 rows,
// bCreated is false and the select returns P1.
Result<PlayerAccount> SqliteStorage::FindOrCreatePlayer(std::string_view customIdHash,
                                                        std::string_view newPlayerId, bool bCreate,
                                                        std::int64_t now) {
    std::unique_lock writing(_writeMutex, std::defer_lock);
    if (bCreate) {
        writing.lock();
    }
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction =
        Transaction::Begin(db, bCreate ? Transaction::Kind::Write : Transaction::Kind::Read);
    SERVICE_RETURN_IF_FAILED(transaction);
    PlayerAccount account;
    if (bCreate) {
        Result<Statement> insert =
            db.Prepare("INSERT INTO players (player_id, custom_id_hash, created_at)"
                       " VALUES (?1, ?2, ?3) ON CONFLICT (custom_id_hash) DO NOTHING");
        SERVICE_RETURN_IF_FAILED(insert);
        Status inserted = insert.Value().Bind(newPlayerId).Bind(customIdHash).Bind(now).Run();
        if (!inserted) {
            // A known custom id is absorbed by DO NOTHING, so what is left is a clash on
            // player_id.
            if (db.LastErrorCode() == SQLITE_CONSTRAINT) {
                return MakeError(ErrorCode::Conflict, "the new player id is already taken");
            }
            return inserted.GetError();
        }
        // Read before another insert, update or delete on this connection replaces the count.
        account.bCreated = db.Changes() == 1;
    }
    {
        Result<Statement> select =
            db.Prepare("SELECT player_id FROM players WHERE custom_id_hash = ?1");
        SERVICE_RETURN_IF_FAILED(select);
        Result<bool> row = select.Value().Bind(customIdHash).Next();
        SERVICE_RETURN_IF_FAILED(row);
        if (!row.Value()) {
            return MakeError(ErrorCode::NotFound, "no account has this custom id; log in with "
                                                  "account creation to make one");
        }
        account.PlayerId = select.Value().Text(0);
    }
    SERVICE_RETURN_IF_FAILED(transaction.Value().Commit());
    return account;
}

// Each new session also clears out the expired ones, which keeps the table small without a
// separate job. With now = 1000 a session expiring at 1000 goes and one expiring at 1001 stays.
Status SqliteStorage::AddSession(const SessionRecord& session, std::int64_t now) {
    std::lock_guard writing(_writeMutex);
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db, Transaction::Kind::Write);
    SERVICE_RETURN_IF_FAILED(transaction);
    Result<Statement> purge = db.Prepare("DELETE FROM sessions WHERE expires_at <= ?1");
    SERVICE_RETURN_IF_FAILED(purge);
    SERVICE_RETURN_IF_FAILED(purge.Value().Bind(now).Run());
    Result<Statement> insert =
        db.Prepare("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?1, ?2, ?3)");
    SERVICE_RETURN_IF_FAILED(insert);
    Status inserted = insert.Value()
                          .Bind(session.TicketHash)
                          .Bind(session.PlayerId)
                          .Bind(session.ExpiresAt)
                          .Run();
    // Leaving here also undoes the purge, as both share the transaction.
    if (!inserted) {
        if (db.LastErrorCode() == SQLITE_CONSTRAINT) {
            return MakeError(ErrorCode::Conflict, "the session ticket is already in use");
        }
        return inserted.GetError();
    }
    return transaction.Value().Commit();
}

// Does not look at the expiry: a session that ran out but has not been purged is still returned,
// and the caller has ExpiresAt to judge it by. No match is an empty optional, not an error.
Result<std::optional<SessionRecord>> SqliteStorage::FindSession(std::string_view ticketHash) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Statement> select =
        db.Prepare("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ?1");
    SERVICE_RETURN_IF_FAILED(select);
    Result<bool> row = select.Value().Bind(ticketHash).Next();
    SERVICE_RETURN_IF_FAILED(row);
    if (!row.Value()) {
        return std::optional<SessionRecord>();
    }
    return std::optional<SessionRecord>(
        SessionRecord{std::string(ticketHash), select.Value().Text(0), select.Value().Int(1)});
}

// One SELECT sees one state of the database, so no transaction is opened. A player without data,
// or an unknown one, gives an empty result.
Result<PlayerData> SqliteStorage::ReadPlayerData(std::string_view playerId) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Statement> select =
        db.Prepare("SELECT data_key, value, updated_at FROM player_data WHERE player_id = ?1");
    SERVICE_RETURN_IF_FAILED(select);
    Statement& rows = select.Value().Bind(playerId);
    PlayerData data;
    while (true) {
        Result<bool> row = rows.Next();
        SERVICE_RETURN_IF_FAILED(row);
        if (!row.Value()) {
            break;
        }
        data.emplace(rows.Text(0), DataRecord{rows.Text(1), rows.Int(2)});
    }
    return data;
}

Status SqliteStorage::WritePlayerData(std::string_view playerId, const DataUpdate& update,
                                      std::int64_t now, std::size_t maxKeys) {
    std::lock_guard writing(_writeMutex);
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db, Transaction::Kind::Write);
    SERVICE_RETURN_IF_FAILED(transaction);
    // Removals come first, so a key named in both lists ends up with its new value.
    for (const std::string& key : update.KeysToRemove) {
        Result<Statement> remove =
            db.Prepare("DELETE FROM player_data WHERE player_id = ?1 AND data_key = ?2");
        SERVICE_RETURN_IF_FAILED(remove);
        SERVICE_RETURN_IF_FAILED(remove.Value().Bind(playerId).Bind(key).Run());
    }
    for (const auto& [key, value] : update.Entries) {
        Result<Statement> upsert =
            db.Prepare("INSERT INTO player_data (player_id, data_key, value, updated_at)"
                       " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id, data_key)"
                       " DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at");
        SERVICE_RETURN_IF_FAILED(upsert);
        SERVICE_RETURN_IF_FAILED(
            upsert.Value().Bind(playerId).Bind(key).Bind(value).Bind(now).Run());
    }
    // Counted after the changes, so overwritten keys are not counted twice and removed ones make
    // room. With 10 keys and a limit of 10, removing one and adding one leaves 10 and passes;
    // adding one alone gives 11, and the return without Commit rolls it back.
    Result<Statement> count = db.Prepare("SELECT COUNT(*) FROM player_data WHERE player_id = ?1");
    SERVICE_RETURN_IF_FAILED(count);
    Result<bool> row = count.Value().Bind(playerId).Next();
    SERVICE_RETURN_IF_FAILED(row);
    const std::int64_t keys = count.Value().Int(0);
    if (keys > static_cast<std::int64_t>(maxKeys)) {
        return MakeError(ErrorCode::TooLarge, "the update would leave the player with " +
                                                  std::to_string(keys) + " keys; at most " +
                                                  std::to_string(maxKeys) +
                                                  " are allowed, so nothing was changed");
    }
    return transaction.Value().Commit();
}

// All updates are kept or none. A name listed twice ends with its last value. updated_at moves
// even when the value does not, so sending the same value again can put a player behind others
// tied with it.
Status SqliteStorage::WriteStatistics(std::string_view playerId,
                                      const std::vector<StatisticUpdate>& updates,
                                      std::int64_t now) {
    std::lock_guard writing(_writeMutex);
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db, Transaction::Kind::Write);
    SERVICE_RETURN_IF_FAILED(transaction);
    for (const StatisticUpdate& update : updates) {
        Result<Statement> upsert = db.Prepare(
            "INSERT INTO player_statistics (player_id, statistic_name, value, updated_at)"
            " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id, statistic_name)"
            " DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at");
        SERVICE_RETURN_IF_FAILED(upsert);
        SERVICE_RETURN_IF_FAILED(upsert.Value()
                                     .Bind(playerId)
                                     .Bind(update.Name)
                                     .Bind(std::int64_t{update.Value})
                                     .Bind(now)
                                     .Run());
    }
    return transaction.Value().Commit();
}

Result<StoredStatisticPage> SqliteStorage::ReadStatistic(std::string_view name,
                                                         std::int32_t startPosition,
                                                         std::int32_t count) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    // The page and the count below must come from one snapshot; a write between them could make
    // the count disagree with the first row.
    Result<Transaction> transaction = Transaction::Begin(db, Transaction::Kind::Read);
    SERVICE_RETURN_IF_FAILED(transaction);
    Result<Statement> select =
        db.Prepare("SELECT player_id, value FROM player_statistics WHERE statistic_name = ?1"
                   " ORDER BY value DESC, updated_at, player_id LIMIT ?2 OFFSET ?3");
    SERVICE_RETURN_IF_FAILED(select);
    Statement& rows =
        select.Value().Bind(name).Bind(std::int64_t{count}).Bind(std::int64_t{startPosition});
    StoredStatisticPage page;
    while (true) {
        Result<bool> row = rows.Next();
        SERVICE_RETURN_IF_FAILED(row);
        if (!row.Value()) {
            break;
        }
        StatisticEntry entry;
        entry.PlayerId = rows.Text(0);
        entry.Value = static_cast<std::int32_t>(rows.Int(1));
        page.Rows.push_back(std::move(entry));
    }
    // Lets the caller rank ties alike when a page starts in the middle. For values 50, 40, 40, 30
    // and startPosition 2, the first row is 40 and one value is higher, so it ranks second
    // although it is third in line. A page from 0 has nothing above its first row, and an empty
    // page has no first row.
    if (startPosition > 0 && !page.Rows.empty()) {
        Result<Statement> higher = db.Prepare(
            "SELECT COUNT(*) FROM player_statistics WHERE statistic_name = ?1 AND value > ?2");
        SERVICE_RETURN_IF_FAILED(higher);
        Result<bool> row =
            higher.Value().Bind(name).Bind(std::int64_t{page.Rows.front().Value}).Next();
        SERVICE_RETURN_IF_FAILED(row);
        page.HigherThanFirst = higher.Value().Int(0);
    }
    SERVICE_RETURN_IF_FAILED(transaction.Value().Commit());
    return page;
}

// A single statement is its own transaction, so there is no BEGIN. A known key yields false and
// leaves the stored name and creation time as they were.
Result<bool> SqliteStorage::AddBoard(const BoardInfo& board, std::int64_t now) {
    std::lock_guard writing(_writeMutex);
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Statement> insert =
        db.Prepare("INSERT INTO boards (public_key, name, created_at) VALUES (?1, ?2, ?3)"
                   " ON CONFLICT (public_key) DO NOTHING");
    SERVICE_RETURN_IF_FAILED(insert);
    SERVICE_RETURN_IF_FAILED(insert.Value().Bind(board.PublicKey).Bind(board.Name).Bind(now).Run());
    return db.Changes() == 1;
}

Result<std::optional<BoardInfo>> SqliteStorage::FindBoard(std::string_view publicKey) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Statement> select = db.Prepare("SELECT name FROM boards WHERE public_key = ?1");
    SERVICE_RETURN_IF_FAILED(select);
    Result<bool> row = select.Value().Bind(publicKey).Next();
    SERVICE_RETURN_IF_FAILED(row);
    if (!row.Value()) {
        return std::optional<BoardInfo>();
    }
    return std::optional<BoardInfo>(BoardInfo{std::string(publicKey), select.Value().Text(0)});
}

namespace {

// WriteGroup relies on the NotFound code to tell an upload for an unknown board from a failure of
// the store.
Error UnknownBoard() {
    return MakeError(ErrorCode::NotFound, "there is no board with this public key");
}

// The board's row id inside the caller's transaction; nullopt when there is no such board.
Result<std::optional<std::int64_t>> BoardId(Connection& db, std::string_view publicKey) {
    Result<Statement> select = db.Prepare("SELECT board_id FROM boards WHERE public_key = ?1");
    SERVICE_RETURN_IF_FAILED(select);
    Result<bool> row = select.Value().Bind(publicKey).Next();
    SERVICE_RETURN_IF_FAILED(row);
    if (!row.Value()) {
        return std::optional<std::int64_t>();
    }
    return std::optional<std::int64_t>(select.Value().Int(0));
}

// Counts strictly higher scores, so equal scores do not push each other down; an entry uploaded
// exactly at since is included. CountHigher and ReadEntries both use it, which keeps their ranks
// in agreement.
Result<std::int64_t> CountHigherIn(Connection& db, std::int64_t boardId, std::int64_t since,
                                   std::int32_t score) {
    Result<Statement> count =
        db.Prepare("SELECT COUNT(*) FROM board_entries"
                   " WHERE board_id = ?1 AND uploaded_at >= ?2 AND score > ?3");
    SERVICE_RETURN_IF_FAILED(count);
    Result<bool> row = count.Value().Bind(boardId).Bind(since).Bind(std::int64_t{score}).Next();
    SERVICE_RETURN_IF_FAILED(row);
    return count.Value().Int(0);
}

} // namespace

namespace {

// One entry written inside the caller's write transaction.
Status WriteEntryIn(Connection& db, const EntryWrite& entry) {
    // Looked up before anything is written, so an unknown board leaves no trace and takes no
    // sequence number; WriteGroup can then go on with the other entries.
    Result<std::optional<std::int64_t>> boardId = BoardId(db, entry.BoardKey);
    SERVICE_RETURN_IF_FAILED(boardId);
    if (!boardId.Value()) {
        return UnknownBoard();
    }
    // Numbers uploads in the order written, to settle ties of equal score and equal uploaded_at: a
    // last_value of 41 becomes 42, and 42 goes into the entry. A rollback takes the number back
    // too.
    Result<Statement> next = db.Prepare("UPDATE upload_sequence SET last_value = last_value + 1"
                                        " WHERE id = 1 RETURNING last_value");
    SERVICE_RETURN_IF_FAILED(next);
    Result<bool> sequenced = next.Value().Next();
    SERVICE_RETURN_IF_FAILED(sequenced);
    const std::int64_t sequence = next.Value().Int(0);
    SERVICE_RETURN_IF_FAILED(next.Value().Run());
    Result<Statement> upsert = db.Prepare(
        "INSERT INTO board_entries (board_id, identity_hash, user_name, score, extra,"
        " uploaded_at, upload_sequence) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
        " ON CONFLICT (board_id, identity_hash) DO UPDATE SET user_name = excluded.user_name,"
        " score = excluded.score, extra = excluded.extra, uploaded_at = excluded.uploaded_at,"
        " upload_sequence = excluded.upload_sequence");
    SERVICE_RETURN_IF_FAILED(upsert);
    // The latest upload replaces the identity's entry even when its score is lower.
    return upsert.Value()
        .Bind(*boardId.Value())
        .Bind(entry.IdentityHash)
        .Bind(entry.UserName)
        .Bind(std::int64_t{entry.Score})
        .Bind(entry.Extra)
        .Bind(entry.UploadedAt)
        .Bind(sequence)
        .Run();
}

} // namespace

// Lives on the stack of its WriteEntry call, and Entry points at that caller's argument. Both stay
// valid because the call does not return before bDone is set.
struct SqliteStorage::PendingEntry {
    const EntryWrite* Entry;
    // Set by the writing thread without _groupMutex; its owner reads it only after seeing bDone
    // under that mutex.
    Status Outcome = Ok();
    bool bDone = false;
};

// Uploads arriving together share one transaction and so one disk flush (a group commit):
// the first caller writes every entry queued so far and commits, the others wait for that
// commit. Each caller returns only after its own entry is on disk, with its own outcome.
Status SqliteStorage::WriteEntry(const EntryWrite& entry) {
    PendingEntry mine{&entry};
    std::unique_lock lock(_groupMutex);
    _groupQueue.push_back(&mine);
    // A waiter wakes either finished or as the possible next writer. Say A writes alone while B
    // and C queue up: when A is done, B may take both entries, and C then wakes to find its own
    // already written.
    while (!mine.bDone) {
        if (_bGroupWriting) {
            _groupDone.wait(lock);
            continue;
        }
        _bGroupWriting = true;
        std::vector<PendingEntry*> group;
        // Holds the caller's own entry too, since it is still queued when no group is being
        // written; so the loop ends after this turn. Entries that arrive later start the next
        // group.
        group.swap(_groupQueue);
        // Released during the disk write so that others can queue up; _bGroupWriting keeps them
        // from starting a second group.
        lock.unlock();
        WriteGroup(group);
        lock.lock();
        // Set only once the lock is held again. As soon as it is released, the waiters may return
        // and their PendingEntry objects are gone, so group must not be used after that.
        for (PendingEntry* pending : group) {
            pending->bDone = true;
        }
        _bGroupWriting = false;
        // Wakes everyone: the members of this group must return, and one of those queued meanwhile
        // must write the next.
        _groupDone.notify_all();
    }
    return mine.Outcome;
}

void SqliteStorage::WriteGroup(const std::vector<PendingEntry*>& group) {
    // Overwrites every outcome, also those already Ok, because the rollback undoes their writes as
    // well.
    auto failAll = [&](const Error& error) {
        for (PendingEntry* pending : group) {
            pending->Outcome = error;
        }
    };
    std::lock_guard writing(_writeMutex);
    Result<Lease> lease = Acquire();
    if (!lease) {
        return failAll(lease.GetError());
    }
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db, Transaction::Kind::Write);
    if (!transaction) {
        return failAll(transaction.GetError());
    }
    for (PendingEntry* pending : group) {
        pending->Outcome = WriteEntryIn(db, *pending->Entry);
        // An unknown board concerns its own entry alone. In a group of three with the second board
        // unknown, the first and third are committed and the second gets NotFound. After any other
        // failure the whole group is given up.
        if (!pending->Outcome && pending->Outcome.GetError().Code != ErrorCode::NotFound) {
            return failAll(pending->Outcome.GetError()); // rolled back: nothing of it stays
        }
    }
    if (Status committed = transaction.Value().Commit(); !committed) {
        failAll(committed.GetError());
    }
}

// The read transaction makes the board lookup and the count see the same state. An unknown board
// is an error, not a count of 0.
Result<std::int64_t> SqliteStorage::CountHigher(std::string_view boardKey,
                                                std::int64_t uploadedSince, std::int32_t score) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db, Transaction::Kind::Read);
    SERVICE_RETURN_IF_FAILED(transaction);
    Result<std::optional<std::int64_t>> boardId = BoardId(db, boardKey);
    SERVICE_RETURN_IF_FAILED(boardId);
    if (!boardId.Value()) {
        return UnknownBoard();
    }
    Result<std::int64_t> higher = CountHigherIn(db, *boardId.Value(), uploadedSince, score);
    SERVICE_RETURN_IF_FAILED(higher);
    SERVICE_RETURN_IF_FAILED(transaction.Value().Commit());
    return higher.Value();
}

Result<StoredEntryPage> SqliteStorage::ReadEntries(std::string_view boardKey,
                                                   std::int64_t uploadedSince, std::int32_t skip,
                                                   std::int32_t take) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db, Transaction::Kind::Read);
    SERVICE_RETURN_IF_FAILED(transaction);
    Result<std::optional<std::int64_t>> boardId = BoardId(db, boardKey);
    SERVICE_RETURN_IF_FAILED(boardId);
    if (!boardId.Value()) {
        return UnknownBoard();
    }
    // The skipped rows are walked in the ranking index alone; only the page's own rows are
    // looked up in the table (a deep page reads 20 times faster than one query over both).
    Result<Statement> select = db.Prepare(
        "SELECT e.identity_hash, e.user_name, e.score, e.uploaded_at, e.extra FROM"
        " (SELECT identity_hash FROM board_entries WHERE board_id = ?1 AND uploaded_at >= ?2"
        "  ORDER BY score DESC, uploaded_at, upload_sequence LIMIT ?3 OFFSET ?4) AS page"
        " JOIN board_entries AS e ON e.board_id = ?1 AND e.identity_hash = page.identity_hash"
        " ORDER BY e.score DESC, e.uploaded_at, e.upload_sequence");
    // The inner query picks the page; the order is stated again outside because a join does not
    // promise to keep it.
    SERVICE_RETURN_IF_FAILED(select);
    // ?1 occurs more than once in the text but is bound once. LIMIT ?3 comes before OFFSET ?4, so
    // take goes before skip.
    Statement& rows = select.Value()
                          .Bind(*boardId.Value())
                          .Bind(uploadedSince)
                          .Bind(std::int64_t{take})
                          .Bind(std::int64_t{skip});
    StoredEntryPage page;
    while (true) {
        Result<bool> row = rows.Next();
        SERVICE_RETURN_IF_FAILED(row);
        if (!row.Value()) {
            break;
        }
        page.Rows.push_back(StoredEntry{rows.Text(0), rows.Text(1),
                                        static_cast<std::int32_t>(rows.Int(2)), rows.Int(3),
                                        rows.Text(4)});
    }
    // Serves ties as in ReadStatistic, but counts with the page's own uploadedSince, so entries
    // too old for the page do not raise the number.
    if (skip > 0 && !page.Rows.empty()) {
        Result<std::int64_t> higher =
            CountHigherIn(db, *boardId.Value(), uploadedSince, page.Rows.front().Score);
        SERVICE_RETURN_IF_FAILED(higher);
        page.HigherThanFirst = higher.Value();
    }
    SERVICE_RETURN_IF_FAILED(transaction.Value().Commit());
    return page;
}

} // namespace service
