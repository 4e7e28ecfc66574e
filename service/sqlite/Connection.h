#pragma once
// A thin owner of one SQLite connection and its prepared statements. Every statement is
// prepared once per connection and takes its values only through bound parameters; SQL
// text is always a constant of the program.
//
// A Connection is used by one thread at a time (the storage's pool hands it out).

#include "service/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace service::sqlite {

class Connection;

class Statement {
public:
    Statement(sqlite3_stmt* statement, Connection& connection);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement(); // resets the statement and its bindings for the next use

    // Binds the next parameter (?1, ?2, ... in order).
    Statement& Bind(std::string_view text);
    Statement& Bind(std::int64_t value);

    // Steps once: true with a row to read, false when done.
    Result<bool> Next();
    // Steps until done (statements without rows, or whose rows are not needed).
    Status Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;

private:
    sqlite3_stmt* _statement = nullptr;
    Connection* _connection = nullptr;
    int _nextParameter = 1;
    int _bindError = 0;
};

class Connection {
public:
    // Opens (and with bCreate makes) the file. The connection waits up to busyTimeout
    // for a lock another connection holds, writes with synchronous=FULL and checks
    // foreign keys. On failure, failureCode (when given) receives SQLite's primary code.
    static Result<std::unique_ptr<Connection>> Open(const std::filesystem::path& file, bool bCreate,
                                                    std::chrono::milliseconds busyTimeout,
                                                    int* failureCode = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Result<Statement> Prepare(std::string_view sql);
    // Prepares and runs a statement that takes no parameters.
    Status Execute(std::string_view sql);

    // The primary result code of the last failed call (SQLITE_BUSY, SQLITE_CORRUPT, ...).
    int LastErrorCode() const { return _lastErrorCode; }
    // Number of rows the last insert, update or delete changed.
    int Changes() const;

    // A failure of this connection as the library's error (what: "reading player data").
    Error Failure(int code, std::string_view what);

private:
    friend class Statement;
    explicit Connection(sqlite3* database) : _database(database) {}

    sqlite3* _database = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
    int _lastErrorCode = 0;
};

// A transaction that rolls back unless committed. Writers take the write lock at BEGIN
// (IMMEDIATE), so two writers never deadlock on upgrading a read lock.
class Transaction {
public:
    enum class Kind { Read, Write };

    static Result<Transaction> Begin(Connection& connection, Kind kind);
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    Status Commit();

private:
    explicit Transaction(Connection& connection) : _connection(&connection) {}
    Connection* _connection = nullptr;
};

} // namespace service::sqlite
