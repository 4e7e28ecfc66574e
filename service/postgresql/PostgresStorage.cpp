#include "service/postgresql/PostgresStorage.h"

#include "service/Log.h"
#include "service/postgresql/Connection.h"

#include <array>
#include <limits>

namespace service {

using postgresql::BOOL_OID;
using postgresql::BYTEA_OID;
using postgresql::Connection;
using postgresql::INT4_OID;
using postgresql::INT8_OID;
using postgresql::Params;
using postgresql::Rows;
using postgresql::Sql;
using postgresql::TEXT_OID;
using postgresql::Transaction;

namespace {

constexpr int LATEST_SCHEMA_VERSION = 1;
// Any fixed number: instances opening at once take it so only one migrates.
constexpr const char* MIGRATION_LOCK = "SELECT pg_advisory_xact_lock(7412093)";

// Never edit a migration that has shipped: add a new one.
const std::array<const char*, 1> MIGRATIONS = {
    "CREATE TABLE players ("
    " player_id TEXT PRIMARY KEY,"
    " custom_id_hash TEXT NOT NULL UNIQUE,"
    " created_at BIGINT NOT NULL);"
    "CREATE TABLE sessions ("
    " ticket_hash TEXT PRIMARY KEY,"
    " player_id TEXT NOT NULL REFERENCES players(player_id),"
    " expires_at BIGINT NOT NULL);"
    "CREATE INDEX sessions_by_expiry ON sessions(expires_at);"
    "CREATE TABLE player_data ("
    " player_id TEXT NOT NULL REFERENCES players(player_id),"
    " data_key TEXT NOT NULL,"
    " value BYTEA NOT NULL,"
    " updated_at BIGINT NOT NULL,"
    " PRIMARY KEY (player_id, data_key));"
    "CREATE TABLE player_statistics ("
    " player_id TEXT NOT NULL REFERENCES players(player_id),"
    " statistic_name TEXT NOT NULL,"
    " value INTEGER NOT NULL,"
    " updated_at BIGINT NOT NULL,"
    " PRIMARY KEY (player_id, statistic_name));"
    "CREATE INDEX player_statistics_by_rank"
    " ON player_statistics(statistic_name, value DESC, updated_at, player_id);"
    "CREATE TABLE boards ("
    " board_id BIGSERIAL PRIMARY KEY,"
    " public_key TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " created_at BIGINT NOT NULL);"
    "CREATE TABLE board_entries ("
    " board_id BIGINT NOT NULL REFERENCES boards(board_id),"
    " identity_hash TEXT NOT NULL,"
    " user_name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " extra BYTEA NOT NULL,"
    " uploaded_at BIGINT NOT NULL,"
    " upload_sequence BIGINT NOT NULL,"
    " PRIMARY KEY (board_id, identity_hash));"
    // Pages are read from this index alone (it carries every column a page shows).
    "CREATE INDEX board_entries_by_rank ON board_entries"
    " (board_id, score DESC, uploaded_at, upload_sequence)"
    " INCLUDE (identity_hash, user_name, extra);"
    "CREATE SEQUENCE upload_sequence;",
};

const Sql FIND_PLAYER{
    "find_player", "SELECT player_id FROM players WHERE custom_id_hash = $1", {TEXT_OID}};
const Sql INSERT_PLAYER{"insert_player",
                        "INSERT INTO players (player_id, custom_id_hash, created_at)"
                        " VALUES ($1, $2, $3) ON CONFLICT (custom_id_hash) DO NOTHING",
                        {TEXT_OID, TEXT_OID, INT8_OID}};
const Sql ADD_SESSION{"add_session",
                      "WITH purged AS (DELETE FROM sessions WHERE expires_at <= $4)"
                      " INSERT INTO sessions (ticket_hash, player_id, expires_at)"
                      " VALUES ($1, $2, $3)",
                      {TEXT_OID, TEXT_OID, INT8_OID, INT8_OID}};
const Sql FIND_SESSION{"find_session",
                       "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1",
                       {TEXT_OID}};
const Sql READ_DATA{"read_data",
                    "SELECT data_key, value, updated_at FROM player_data WHERE player_id = $1",
                    {TEXT_OID}};
const Sql LOCK_PLAYER{
    "lock_player", "SELECT 1 FROM players WHERE player_id = $1 FOR UPDATE", {TEXT_OID}};
const Sql REMOVE_DATA{"remove_data",
                      "DELETE FROM player_data WHERE player_id = $1 AND data_key = $2",
                      {TEXT_OID, TEXT_OID}};
const Sql UPSERT_DATA{"upsert_data",
                      "INSERT INTO player_data (player_id, data_key, value, updated_at)"
                      " VALUES ($1, $2, $3, $4) ON CONFLICT (player_id, data_key)"
                      " DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
                      {TEXT_OID, TEXT_OID, BYTEA_OID, INT8_OID}};
const Sql COUNT_DATA{
    "count_data", "SELECT COUNT(*) FROM player_data WHERE player_id = $1", {TEXT_OID}};
const Sql UPSERT_STATISTIC{
    "upsert_statistic",
    "INSERT INTO player_statistics (player_id, statistic_name, value, updated_at)"
    " VALUES ($1, $2, $3, $4) ON CONFLICT (player_id, statistic_name)"
    " DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
    {TEXT_OID, TEXT_OID, INT4_OID, INT8_OID}};
const Sql READ_STATISTIC{"read_statistic",
                         "SELECT player_id, value FROM player_statistics"
                         " WHERE statistic_name = $1"
                         " ORDER BY value DESC, updated_at, player_id LIMIT $2 OFFSET $3",
                         {TEXT_OID, INT8_OID, INT8_OID}};
const Sql COUNT_STATISTIC_HIGHER{"count_statistic_higher",
                                 "SELECT COUNT(*) FROM player_statistics"
                                 " WHERE statistic_name = $1 AND value > $2",
                                 {TEXT_OID, INT4_OID}};
const Sql ADD_BOARD{"add_board",
                    "INSERT INTO boards (public_key, name, created_at) VALUES ($1, $2, $3)"
                    " ON CONFLICT (public_key) DO NOTHING",
                    {TEXT_OID, TEXT_OID, INT8_OID}};
const Sql FIND_BOARD{
    "find_board", "SELECT board_id, name FROM boards WHERE public_key = $1", {TEXT_OID}};
// One statement: the board lookup, the next write order and the upsert are atomic.
const Sql WRITE_ENTRY{
    "write_entry",
    "INSERT INTO board_entries (board_id, identity_hash, user_name, score, extra,"
    " uploaded_at, upload_sequence)"
    " SELECT board_id, $2, $3, $4, $5, $6, nextval('upload_sequence') FROM boards"
    " WHERE public_key = $1"
    " ON CONFLICT (board_id, identity_hash) DO UPDATE SET user_name = excluded.user_name,"
    " score = excluded.score, extra = excluded.extra, uploaded_at = excluded.uploaded_at,"
    " upload_sequence = excluded.upload_sequence",
    {TEXT_OID, TEXT_OID, TEXT_OID, INT4_OID, BYTEA_OID, INT8_OID}};
// Skipped rows and the page's own come from the ranking index alone (an index-only scan).
const Sql READ_ENTRIES{
    "read_entries",
    "SELECT identity_hash, user_name, score, uploaded_at, extra FROM board_entries"
    " WHERE board_id = $1 AND uploaded_at >= $2"
    " ORDER BY score DESC, uploaded_at, upload_sequence LIMIT $3 OFFSET $4",
    {INT8_OID, INT8_OID, INT8_OID, INT8_OID}};
const Sql COUNT_HIGHER{"count_higher",
                       "SELECT COUNT(*) FROM board_entries"
                       " WHERE board_id = $1 AND uploaded_at >= $2 AND score > $3",
                       {INT8_OID, INT8_OID, INT4_OID}};
// One statement as well: the board's id (no row when there is none) and the count.
const Sql COUNT_HIGHER_OF_BOARD{"count_higher_of_board",
                                "SELECT b.board_id, (SELECT COUNT(*) FROM board_entries AS e"
                                " WHERE e.board_id = b.board_id AND e.uploaded_at >= $2"
                                " AND e.score > $3) FROM boards AS b WHERE b.public_key = $1",
                                {TEXT_OID, INT8_OID, INT4_OID}};

const Sql SCHEMA_VERSION{"schema_version", "SELECT max(version) FROM schema_version", {}};

constexpr const char* READ_SNAPSHOT = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

Error UnknownBoard() {
    return MakeError(ErrorCode::NotFound, "there is no board with this public key");
}

Status Migrate(Connection& db) {
    Result<Transaction> transaction = Transaction::Begin(db);
    SERVICE_RETURN_IF_FAILED(transaction);
    SERVICE_RETURN_IF_FAILED(db.Execute(MIGRATION_LOCK));
    SERVICE_RETURN_IF_FAILED(db.Execute("CREATE TABLE IF NOT EXISTS schema_version ("
                                        " version INTEGER PRIMARY KEY)"));
    Result<Rows> current = db.Run(SCHEMA_VERSION);
    SERVICE_RETURN_IF_FAILED(current);
    const int from = current.Value().IsNull(0, 0) ? 0 : current.Value().Int4(0, 0);
    if (from > LATEST_SCHEMA_VERSION) {
        return MakeError(ErrorCode::StorageFailure,
                         "the database was written by a newer version of the server (schema " +
                             std::to_string(from) + ", this one knows up to " +
                             std::to_string(LATEST_SCHEMA_VERSION) +
                             "); it was left as it is: use the newer server");
    }
    for (int version = from + 1; version <= LATEST_SCHEMA_VERSION; ++version) {
        SERVICE_RETURN_IF_FAILED(db.Execute(MIGRATIONS[static_cast<std::size_t>(version - 1)]));
        SERVICE_RETURN_IF_FAILED(db.Execute("INSERT INTO schema_version (version) VALUES (" +
                                            std::to_string(version) + ")"));
    }
    SERVICE_RETURN_IF_FAILED(transaction.Value().Commit());
    if (from > 0 && from < LATEST_SCHEMA_VERSION) {
        LogInfo("The database's schema was brought from version " + std::to_string(from) + " to " +
                std::to_string(LATEST_SCHEMA_VERSION));
    }
    return Ok();
}

} // namespace

bool PostgresAddressHasPassword(const std::string& address) {
    // postgresql://user:password@host/...: a ':' in the part before '@'.
    const std::size_t scheme = address.find("://");
    if (scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t end = address.find_first_of("/?", start);
        const std::string authority = address.substr(start, end - start);
        const std::size_t at = authority.rfind('@');
        if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) {
            return true;
        }
    }
    return address.find("password=") != std::string::npos;
}

class PostgresStorage::Lease {
public:
    Lease(PostgresStorage& owner, std::unique_ptr<Connection> connection)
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
    PostgresStorage* _owner;
    std::unique_ptr<Connection> _connection;
};

Result<std::shared_ptr<PostgresStorage>> PostgresStorage::Open(const std::string& address,
                                                               Options options) {
    if (PostgresAddressHasPassword(address)) {
        return MakeError(ErrorCode::InvalidArgument,
                         "the database address holds a password; give it in a file "
                         "(--db-password-file) or the environment (PGPASSWORD) instead");
    }
    if (options.MaxConnections < 1) {
        options.MaxConnections = 1;
    }
    Result<std::unique_ptr<Connection>> first = Connection::Open(address, options.Password);
    SERVICE_RETURN_IF_FAILED(first);
    SERVICE_RETURN_IF_FAILED(Migrate(*first.Value()));
    std::shared_ptr<PostgresStorage> storage(new PostgresStorage(address, std::move(options)));
    storage->_openConnections = 1;
    storage->_idle.push_back(std::move(first.Value()));
    return storage;
}

PostgresStorage::PostgresStorage(std::string address, Options options)
    : _address(std::move(address)), _options(std::move(options)) {}

PostgresStorage::~PostgresStorage() = default;

Result<PostgresStorage::Lease> PostgresStorage::Acquire() {
    std::unique_lock lock(_mutex);
    while (_idle.empty() && _openConnections >= _options.MaxConnections) {
        if (_returned.wait_for(lock, _options.AcquireTimeout) == std::cv_status::timeout &&
            _idle.empty() && _openConnections >= _options.MaxConnections) {
            return MakeError(ErrorCode::StorageFailure,
                             "every database connection is busy; try again later");
        }
    }
    if (!_idle.empty()) {
        std::unique_ptr<Connection> connection = std::move(_idle.back());
        _idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++_openConnections;
    lock.unlock();
    Result<std::unique_ptr<Connection>> opened = Connection::Open(_address, _options.Password);
    if (!opened) {
        lock.lock();
        --_openConnections;
        _returned.notify_one();
        return opened.GetError();
    }
    return Lease(*this, std::move(opened.Value()));
}

void PostgresStorage::GiveBack(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(_mutex);
    if (connection->IsBroken()) {
        --_openConnections; // a new one is opened when needed
    } else {
        _idle.push_back(std::move(connection));
    }
    _returned.notify_one();
}

Result<PlayerAccount> PostgresStorage::FindOrCreatePlayer(std::string_view customIdHash,
                                                          std::string_view newPlayerId,
                                                          bool bCreate, std::int64_t now) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    bool bCreated = false;
    if (bCreate) {
        // The unique index on custom_id_hash decides a race: the loser's insert does
        // nothing (it waits for the winner's commit) and the read below sees the winner.
        Result<Rows> inserted =
            db.Run(INSERT_PLAYER, Params().Bytes(newPlayerId).Bytes(customIdHash).Int8(now));
        if (!inserted) {
            if (db.LastState() == postgresql::UNIQUE_VIOLATION) {
                return MakeError(ErrorCode::Conflict, "the new player id is already taken");
            }
            return inserted.GetError();
        }
        bCreated = inserted.Value().Affected() == 1;
    }
    Result<Rows> found = db.Run(FIND_PLAYER, Params().Bytes(customIdHash));
    SERVICE_RETURN_IF_FAILED(found);
    if (found.Value().Count() == 0) {
        return MakeError(ErrorCode::NotFound, "there is no account for this custom id");
    }
    return PlayerAccount{found.Value().Bytes(0, 0), bCreated};
}

Status PostgresStorage::AddSession(const SessionRecord& session, std::int64_t now) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Rows> added = db.Run(ADD_SESSION, Params()
                                                 .Bytes(session.TicketHash)
                                                 .Bytes(session.PlayerId)
                                                 .Int8(session.ExpiresAt)
                                                 .Int8(now));
    if (!added) {
        if (db.LastState() == postgresql::UNIQUE_VIOLATION) {
            return MakeError(ErrorCode::Conflict, "the session ticket is already in use");
        }
        return added.GetError();
    }
    return Ok();
}

Result<std::optional<SessionRecord>> PostgresStorage::FindSession(std::string_view ticketHash) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Result<Rows> rows = (*lease.Value()).Run(FIND_SESSION, Params().Bytes(ticketHash));
    SERVICE_RETURN_IF_FAILED(rows);
    if (rows.Value().Count() == 0) {
        return std::optional<SessionRecord>();
    }
    return std::optional<SessionRecord>(
        SessionRecord{std::string(ticketHash), rows.Value().Bytes(0, 0), rows.Value().Int8(0, 1)});
}

Result<PlayerData> PostgresStorage::ReadPlayerData(std::string_view playerId) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Result<Rows> rows = (*lease.Value()).Run(READ_DATA, Params().Bytes(playerId));
    SERVICE_RETURN_IF_FAILED(rows);
    PlayerData data;
    for (int row = 0; row < rows.Value().Count(); ++row) {
        data.emplace(rows.Value().Bytes(row, 0),
                     DataRecord{rows.Value().Bytes(row, 1), rows.Value().Int8(row, 2)});
    }
    return data;
}

Status PostgresStorage::WritePlayerData(std::string_view playerId, const DataUpdate& update,
                                        std::int64_t now, std::size_t maxKeys) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db);
    SERVICE_RETURN_IF_FAILED(transaction);
    // Two updates of one player wait for each other here, so the count below is exact.
    SERVICE_RETURN_IF_FAILED(db.Run(LOCK_PLAYER, Params().Bytes(playerId)));
    for (const std::string& key : update.KeysToRemove) {
        SERVICE_RETURN_IF_FAILED(db.Run(REMOVE_DATA, Params().Bytes(playerId).Bytes(key)));
    }
    for (const auto& [key, value] : update.Entries) {
        SERVICE_RETURN_IF_FAILED(
            db.Run(UPSERT_DATA, Params().Bytes(playerId).Bytes(key).Bytes(value).Int8(now)));
    }
    Result<Rows> count = db.Run(COUNT_DATA, Params().Bytes(playerId));
    SERVICE_RETURN_IF_FAILED(count);
    const std::int64_t keys = count.Value().Int8(0, 0);
    if (keys > static_cast<std::int64_t>(maxKeys)) {
        return MakeError(ErrorCode::TooLarge, "the update would leave the player with " +
                                                  std::to_string(keys) + " keys; at most " +
                                                  std::to_string(maxKeys) +
                                                  " are allowed, so nothing was changed");
    }
    return transaction.Value().Commit();
}

Status PostgresStorage::WriteStatistics(std::string_view playerId,
                                        const std::vector<StatisticUpdate>& updates,
                                        std::int64_t now) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db);
    SERVICE_RETURN_IF_FAILED(transaction);
    for (const StatisticUpdate& update : updates) {
        SERVICE_RETURN_IF_FAILED(
            db.Run(UPSERT_STATISTIC,
                   Params().Bytes(playerId).Bytes(update.Name).Int4(update.Value).Int8(now)));
    }
    return transaction.Value().Commit();
}

Result<StoredStatisticPage> PostgresStorage::ReadStatistic(std::string_view name,
                                                           std::int32_t startPosition,
                                                           std::int32_t count) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    Result<Transaction> transaction = Transaction::Begin(db, READ_SNAPSHOT);
    SERVICE_RETURN_IF_FAILED(transaction);
    Result<Rows> rows =
        db.Run(READ_STATISTIC, Params().Bytes(name).Int8(count).Int8(startPosition));
    SERVICE_RETURN_IF_FAILED(rows);
    StoredStatisticPage page;
    for (int row = 0; row < rows.Value().Count(); ++row) {
        StatisticEntry entry;
        entry.PlayerId = rows.Value().Bytes(row, 0);
        entry.Value = rows.Value().Int4(row, 1);
        page.Rows.push_back(std::move(entry));
    }
    if (startPosition > 0 && !page.Rows.empty()) {
        Result<Rows> higher =
            db.Run(COUNT_STATISTIC_HIGHER, Params().Bytes(name).Int4(page.Rows.front().Value));
        SERVICE_RETURN_IF_FAILED(higher);
        page.HigherThanFirst = higher.Value().Int8(0, 0);
    }
    SERVICE_RETURN_IF_FAILED(transaction.Value().Commit());
    return page;
}

Result<bool> PostgresStorage::AddBoard(const BoardInfo& board, std::int64_t now) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Result<Rows> added =
        (*lease.Value())
            .Run(ADD_BOARD, Params().Bytes(board.PublicKey).Bytes(board.Name).Int8(now));
    SERVICE_RETURN_IF_FAILED(added);
    return added.Value().Affected() == 1;
}

Result<std::optional<BoardInfo>> PostgresStorage::FindBoard(std::string_view publicKey) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Result<Rows> rows = (*lease.Value()).Run(FIND_BOARD, Params().Bytes(publicKey));
    SERVICE_RETURN_IF_FAILED(rows);
    if (rows.Value().Count() == 0) {
        return std::optional<BoardInfo>();
    }
    return std::optional<BoardInfo>(BoardInfo{std::string(publicKey), rows.Value().Bytes(0, 1)});
}

Status PostgresStorage::WriteEntry(const EntryWrite& entry) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Result<Rows> written = (*lease.Value())
                               .Run(WRITE_ENTRY, Params()
                                                     .Bytes(entry.BoardKey)
                                                     .Bytes(entry.IdentityHash)
                                                     .Bytes(entry.UserName)
                                                     .Int4(entry.Score)
                                                     .Bytes(entry.Extra)
                                                     .Int8(entry.UploadedAt));
    SERVICE_RETURN_IF_FAILED(written);
    if (written.Value().Affected() == 0) {
        return UnknownBoard();
    }
    return Ok();
}

Result<std::int64_t> PostgresStorage::CountHigher(std::string_view boardKey,
                                                  std::int64_t uploadedSince, std::int32_t score) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Result<Rows> rows =
        (*lease.Value())
            .Run(COUNT_HIGHER_OF_BOARD, Params().Bytes(boardKey).Int8(uploadedSince).Int4(score));
    SERVICE_RETURN_IF_FAILED(rows);
    if (rows.Value().Count() == 0) {
        return UnknownBoard();
    }
    return rows.Value().Int8(0, 1);
}

Result<std::optional<std::int64_t>> PostgresStorage::BoardIdOf(Connection& db,
                                                               std::string_view key) {
    {
        std::lock_guard lock(_mutex);
        if (const auto cached = _boardIds.find(std::string(key)); cached != _boardIds.end()) {
            return std::optional<std::int64_t>(cached->second);
        }
    }
    Result<Rows> rows = db.Run(FIND_BOARD, Params().Bytes(key));
    SERVICE_RETURN_IF_FAILED(rows);
    if (rows.Value().Count() == 0) {
        return std::optional<std::int64_t>(); // not kept: it may be made later
    }
    const std::int64_t id = rows.Value().Int8(0, 0);
    std::lock_guard lock(_mutex);
    _boardIds.emplace(std::string(key), id);
    return std::optional<std::int64_t>(id);
}

Result<StoredEntryPage> PostgresStorage::ReadEntries(std::string_view boardKey,
                                                     std::int64_t uploadedSince, std::int32_t skip,
                                                     std::int32_t take) {
    Result<Lease> lease = Acquire();
    SERVICE_RETURN_IF_FAILED(lease);
    Connection& db = *lease.Value();
    // The page and the count of entries above it must see one snapshot; the first page
    // needs no count, and one statement is a snapshot of its own.
    std::optional<Transaction> snapshot;
    if (skip > 0) {
        Result<Transaction> begun = Transaction::Begin(db, READ_SNAPSHOT);
        SERVICE_RETURN_IF_FAILED(begun);
        snapshot.emplace(std::move(begun.Value()));
    }
    Result<std::optional<std::int64_t>> found = BoardIdOf(db, boardKey);
    SERVICE_RETURN_IF_FAILED(found);
    if (!found.Value()) {
        return UnknownBoard();
    }
    const std::int64_t boardId = *found.Value();
    Result<Rows> rows =
        db.Run(READ_ENTRIES, Params().Int8(boardId).Int8(uploadedSince).Int8(take).Int8(skip));
    SERVICE_RETURN_IF_FAILED(rows);
    StoredEntryPage page;
    for (int row = 0; row < rows.Value().Count(); ++row) {
        page.Rows.push_back(StoredEntry{rows.Value().Bytes(row, 0), rows.Value().Bytes(row, 1),
                                        rows.Value().Int4(row, 2), rows.Value().Int8(row, 3),
                                        rows.Value().Bytes(row, 4)});
    }
    if (skip > 0 && !page.Rows.empty()) {
        Result<Rows> higher = db.Run(
            COUNT_HIGHER, Params().Int8(boardId).Int8(uploadedSince).Int4(page.Rows.front().Score));
        SERVICE_RETURN_IF_FAILED(higher);
        page.HigherThanFirst = higher.Value().Int8(0, 0);
    }
    if (snapshot) {
        SERVICE_RETURN_IF_FAILED(snapshot->Commit());
    }
    return page;
}

} // namespace service
