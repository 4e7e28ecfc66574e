/*
 * Brings a store file up to the newest table layout. Migrate takes the write lock, reads the
 * version the file carries, runs the statements of each later migration in order and stamps the
 * new version, then commits the lot, so a failure on the way leaves the file at its old version.
 * The version stamp sits in the database header and is rolled back together with the tables.
 */
#include "service/sqlite/Schema.h"

#include "service/Log.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace service::sqlite {
namespace {

struct Migration {
    int Version;
    // One SQL statement per element, because Prepare compiles only the first statement of a text.
    std::vector<std::string_view> Statements;
};

// Never edit a migration that has shipped: add a new one.
const std::array<Migration, 2>& Migrations() {
    // The rank indexes list their columns in the order the store's ranking queries sort by, ties
    // going to the earlier write, so a page can be read without sorting. The tables WITHOUT ROWID
    // are stored by primary key, which keeps one player's or one board's rows together.
    // upload_sequence holds a single row, enforced by its CHECK and inserted here, since the store
    // only updates it.
    static const std::array<Migration, 2> migrations = {{
        {1,
         {
             "CREATE TABLE players ("
             " player_id TEXT PRIMARY KEY,"
             " custom_id_hash TEXT NOT NULL UNIQUE,"
             " created_at INTEGER NOT NULL"
             ") STRICT",
             "CREATE TABLE sessions ("
             " ticket_hash TEXT PRIMARY KEY,"
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " expires_at INTEGER NOT NULL"
             ") STRICT",
             "CREATE INDEX sessions_by_expiry ON sessions(expires_at)",
             "CREATE TABLE player_data ("
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " data_key TEXT NOT NULL,"
             " value TEXT NOT NULL,"
             " updated_at INTEGER NOT NULL,"
             " PRIMARY KEY (player_id, data_key)"
             ") STRICT, WITHOUT ROWID",
             "CREATE TABLE player_statistics ("
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " statistic_name TEXT NOT NULL,"
             " value INTEGER NOT NULL,"
             " updated_at INTEGER NOT NULL,"
             " PRIMARY KEY (player_id, statistic_name)"
             ") STRICT, WITHOUT ROWID",
             "CREATE INDEX player_statistics_by_rank"
             " ON player_statistics(statistic_name, value DESC, updated_at, player_id)",
         }},
        {2,
         {
             "CREATE TABLE boards ("
             " board_id INTEGER PRIMARY KEY,"
             " public_key TEXT NOT NULL UNIQUE,"
             " name TEXT NOT NULL,"
             " created_at INTEGER NOT NULL"
             ") STRICT",
             "CREATE TABLE board_entries ("
             " board_id INTEGER NOT NULL REFERENCES boards(board_id),"
             " identity_hash TEXT NOT NULL,"
             " user_name TEXT NOT NULL,"
             " score INTEGER NOT NULL,"
             " extra TEXT NOT NULL,"
             " uploaded_at INTEGER NOT NULL,"
             " upload_sequence INTEGER NOT NULL,"
             " PRIMARY KEY (board_id, identity_hash)"
             ") STRICT, WITHOUT ROWID",
             "CREATE INDEX board_entries_by_rank"
             " ON board_entries(board_id, score DESC, uploaded_at, upload_sequence)",
             "CREATE TABLE upload_sequence ("
             " id INTEGER PRIMARY KEY CHECK (id = 1),"
             " last_value INTEGER NOT NULL"
             ") STRICT",
             "INSERT INTO upload_sequence (id, last_value) VALUES (1, 0)",
         }},
    }};
    return migrations;
}

// user_version cannot take a bound parameter; the versions are the program's own numbers.
constexpr std::array<std::string_view, 3> SET_VERSION = {
    "PRAGMA user_version = 0", "PRAGMA user_version = 1", "PRAGMA user_version = 2"};
static_assert(SET_VERSION.size() == LATEST_SCHEMA_VERSION + 1);

} // namespace

Result<int> SchemaVersion(Connection& connection) {
    Result<Statement> statement = connection.Prepare("PRAGMA user_version");
    if (!statement) {
        return statement.GetError();
    }
    Result<bool> row = statement.Value().Next();
    if (!row) {
        return row.GetError();
    }
    return static_cast<int>(row.Value() ? statement.Value().Int(0) : 0);
}

Status Migrate(Connection& connection) {
    // The lock is taken before the version is read, so two programs opening one file cannot both
    // find it old; the second waits and then finds it up to date.
    Result<Transaction> transaction = Transaction::Begin(connection, Transaction::Kind::Write);
    if (!transaction) {
        return transaction.GetError();
    }
    Result<int> version = SchemaVersion(connection);
    if (!version) {
        return version.GetError();
    }
    if (version.Value() > LATEST_SCHEMA_VERSION) {
        return MakeError(ErrorCode::StorageFailure,
                         "the store was written by a newer version of the program (schema " +
                             std::to_string(version.Value()) + ", this one knows up to " +
                             std::to_string(LATEST_SCHEMA_VERSION) +
                             "); it was left as it is: use the newer program");
    }
    if (version.Value() == LATEST_SCHEMA_VERSION) {
        // Nothing was changed, so the transaction may end by rollback.
        return Ok();
    }
    const int from = version.Value();
    for (const Migration& migration : Migrations()) {
        // From version 1, migration 1 is skipped and 2 runs; from 0 both run.
        if (migration.Version <= from) {
            continue;
        }
        for (std::string_view sql : migration.Statements) {
            if (Status done = connection.Execute(sql); !done) {
                return done.GetError();
            }
        }
        if (Status set = connection.Execute(SET_VERSION[migration.Version]); !set) {
            return set.GetError();
        }
    }
    if (Status committed = transaction.Value().Commit(); !committed) {
        return committed.GetError();
    }
    // A new file starts at 0 and is not reported as an upgrade.
    if (from > 0) {
        LogInfo("The store's schema was brought from version " + std::to_string(from) + " to " +
                std::to_string(LATEST_SCHEMA_VERSION));
    }
    return Ok();
}

} // namespace service::sqlite
