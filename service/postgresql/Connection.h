#pragma once
// One libpq connection with its statements prepared once, values only as bound parameters
// and results in binary form (so texts with any byte, NUL included, go through bytea
// untouched). Internal to PostgresStorage.

#include "service/Result.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace service::postgresql {

// A named statement; its parameter types are PostgreSQL type OIDs.
struct Sql {
    const char* Name;
    const char* Text;
    std::vector<unsigned int> Types;
};

inline constexpr unsigned int BOOL_OID = 16;
inline constexpr unsigned int BYTEA_OID = 17;
inline constexpr unsigned int INT8_OID = 20;
inline constexpr unsigned int INT4_OID = 23;
inline constexpr unsigned int TEXT_OID = 25;

// Parameters in binary form, in the order of $1, $2, ...
class Params {
public:
    Params& Int8(std::int64_t value);
    Params& Int4(std::int32_t value);
    Params& Bytes(std::string_view value); // text or bytea
    Params& Bool(bool value);

private:
    friend class Connection;
    std::vector<std::string> _values;
};

class Rows {
public:
    explicit Rows(pg_result* result);
    Rows(Rows&& other) noexcept;
    Rows& operator=(Rows&&) = delete;
    ~Rows();

    int Count() const;
    std::int64_t Affected() const;
    bool IsNull(int row, int column) const;
    std::string Bytes(int row, int column) const; // text or bytea
    std::int64_t Int8(int row, int column) const;
    std::int32_t Int4(int row, int column) const;
    bool Bool(int row, int column) const;

private:
    pg_result* _result;
};

class Connection {
public:
    // conninfo: a postgresql:// address or key=value words; the password, when given, is
    // passed beside it (never part of a text that could be logged).
    static Result<std::unique_ptr<Connection>> Open(const std::string& conninfo,
                                                    const std::string& password);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Result<Rows> Run(const Sql& sql, const Params& params = {});
    // A command without parameters or rows (BEGIN, COMMIT, DDL).
    Status Execute(std::string_view command);
    // The SQLSTATE of the last failure ("23505"), empty when there was none.
    const std::string& LastState() const { return _lastState; }
    // Gone for good (the server closed it): the pool drops it.
    bool IsBroken() const;

private:
    explicit Connection(pg_conn* connection) : _connection(connection) {}
    Error Failure(pg_result* result, std::string_view what);

    pg_conn* _connection;
    std::set<std::string> _prepared;
    std::string _lastState;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    static Result<Transaction> Begin(Connection& connection, std::string_view begin = "BEGIN");
    Transaction(Transaction&& other) noexcept : _connection(other._connection) {
        other._connection = nullptr;
    }
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();
    Status Commit();

private:
    explicit Transaction(Connection& connection) : _connection(&connection) {}
    Connection* _connection;
};

inline constexpr const char* UNIQUE_VIOLATION = "23505";

} // namespace service::postgresql
