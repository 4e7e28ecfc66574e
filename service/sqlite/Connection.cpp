/*
 * Wraps SQLite's C handles in owners that clean up after themselves, and turns result codes into
 * the library's errors. Prepare compiles a text once, keeps the handle in the connection's cache
 * and lends it out as a Statement, which is bound in order, stepped, and reset when it goes away.
 * A Transaction runs its BEGIN, COMMIT and ROLLBACK through the same cache. Statements and
 * transactions point back at their connection, so it must outlive them.
 */
#include "service/sqlite/Connection.h"

#include <sqlite3.h>

#include <utility>

namespace service::sqlite {

Statement::Statement(sqlite3_stmt* statement, Connection& connection)
    : _statement(statement), _connection(&connection) {}

Statement::Statement(Statement&& other) noexcept
    : _statement(std::exchange(other._statement, nullptr)),
      _connection(std::exchange(other._connection, nullptr)), _nextParameter(other._nextParameter),
      _bindError(other._bindError) {}

Statement::~Statement() {
    if (_statement != nullptr) {
        // The handle stays in the connection's cache; without the reset a read stopped at a row
        // would stay open after its user has gone.
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the text may go away before the statement is
// stepped. The first failed bind is kept for Next to report, which lets calls be chained.
Statement& Statement::Bind(std::string_view text) {
    const int code = sqlite3_bind_text64(_statement, _nextParameter++, text.data(), text.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK && _bindError == SQLITE_OK) {
        _bindError = code;
    }
    return *this;
}

Statement& Statement::Bind(std::int64_t value) {
    const int code = sqlite3_bind_int64(_statement, _nextParameter++, value);
    if (code != SQLITE_OK && _bindError == SQLITE_OK) {
        _bindError = code;
    }
    return *this;
}

Result<bool> Statement::Next() {
    // Reported before stepping, so a statement with a missing value never runs.
    if (_bindError != SQLITE_OK) {
        _connection->_lastErrorCode = _bindError;
        return _connection->Failure(_bindError, "binding a value");
    }
    const int code = sqlite3_step(_statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    _connection->_lastErrorCode = code & 0xff;
    return _connection->Failure(code, sqlite3_sql(_statement));
}

Status Statement::Run() {
    while (true) {
        Result<bool> row = Next();
        if (!row) {
            return row.GetError();
        }
        if (!row.Value()) {
            return Ok();
        }
    }
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(_statement, column);
}

std::string Statement::Text(int column) const {
    // Copies by size, so a NUL inside the text survives. SQL NULL reads as an empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_statement, column));
    const int size = sqlite3_column_bytes(_statement, column);
    return bytes != nullptr ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

Result<std::unique_ptr<Connection>> Connection::Open(const std::filesystem::path& file,
                                                     bool bCreate,
                                                     std::chrono::milliseconds busyTimeout,
                                                     int* failureCode) {
    sqlite3* database = nullptr;
    // Without bCreate a missing file is an error and is not made. NOMUTEX drops SQLite's own
    // locking, so only one thread at a time may use the connection.
    const int flags =
        SQLITE_OPEN_READWRITE | (bCreate ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &database, flags, nullptr);
    if (code != SQLITE_OK) {
        if (failureCode != nullptr) {
            *failureCode = code & 0xff;
        }
        // A failed open can still leave a handle: it holds the message, which is read before the
        // close.
        std::string message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code);
        sqlite3_close_v2(database);
        return MakeError(ErrorCode::StorageFailure,
                         "cannot open the store '" + file.string() + "': " + message);
    }
    sqlite3_extended_result_codes(database, 0);
    sqlite3_busy_timeout(database, static_cast<int>(busyTimeout.count()));
    std::unique_ptr<Connection> connection(new Connection(database));
    // Both settings belong to the connection, not the file, so each new one sets them. SQLite
    // opens files lazily, so a file that is no database may first fail here.
    for (std::string_view pragma : {"PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"}) {
        if (Status set = connection->Execute(pragma); !set) {
            if (failureCode != nullptr) {
                *failureCode = connection->LastErrorCode();
            }
            return set.GetError();
        }
    }
    return connection;
}

Connection::~Connection() {
    for (auto& [sql, statement] : _statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(_database);
}

// Two live Statements of the same text would share one handle and its values, so let the first go
// before preparing that text again. Only the first SQL statement in a text is compiled.
Result<Statement> Connection::Prepare(std::string_view sql) {
    auto found = _statements.find(std::string(sql));
    if (found != _statements.end()) {
        return Statement(found->second, *this);
    }
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(_database, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        _lastErrorCode = code & 0xff;
        return Failure(code, sql);
    }
    _statements.emplace(std::string(sql), statement);
    return Statement(statement, *this);
}

Status Connection::Execute(std::string_view sql) {
    Result<Statement> statement = Prepare(sql);
    if (!statement) {
        return statement.GetError();
    }
    return statement.Value().Run();
}

int Connection::Changes() const {
    return sqlite3_changes(_database);
}

Error Connection::Failure(int code, std::string_view what) {
    std::string message = "the store failed (";
    message += sqlite3_errstr(code);
    const char* detail = sqlite3_errmsg(_database);
    // Skips a detail that only repeats the general text, as for a busy store, where both say
    // 'database is locked'.
    if (detail != nullptr && std::string_view(detail) != sqlite3_errstr(code)) {
        message += ": ";
        message += detail;
    }
    message += ") in: ";
    message += what;
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
        message += "; another program holds the store, try again later";
    }
    return MakeError(ErrorCode::StorageFailure, std::move(message));
}

Result<Transaction> Transaction::Begin(Connection& connection, Kind kind) {
    // A plain BEGIN takes no lock yet; the snapshot starts with the first read.
    Status begun = connection.Execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!begun) {
        return begun.GetError();
    }
    return Transaction(connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : _connection(std::exchange(other._connection, nullptr)) {}

Transaction::~Transaction() {
    if (_connection != nullptr) {
        // A failed statement may already have ended the transaction; ROLLBACK then fails
        // harmlessly.
        (void)_connection->Execute("ROLLBACK");
    }
}

Status Transaction::Commit() {
    // Cleared first so the destructor does not roll back again; Commit may therefore be called
    // only once. A COMMIT that fails can leave the transaction open, hence the explicit ROLLBACK
    // before the connection is used again.
    Connection* connection = std::exchange(_connection, nullptr);
    Status committed = connection->Execute("COMMIT");
    if (!committed) {
        (void)connection->Execute("ROLLBACK");
    }
    return committed;
}

} // namespace service::sqlite
