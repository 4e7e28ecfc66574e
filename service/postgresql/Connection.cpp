#include "service/postgresql/Connection.h"

#include <libpq-fe.h>

#include <cstring>

namespace service::postgresql {
namespace {

std::string BigEndian(std::uint64_t value, int bytes) {
    std::string out(static_cast<std::size_t>(bytes), '\0');
    for (int i = bytes - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
    return out;
}

std::uint64_t FromBigEndian(const char* data, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    }
    return value;
}

// The first line of libpq's message, without the trailing line break.
std::string FirstLine(const char* message) {
    std::string text = message ? message : "";
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

Params& Params::Int8(std::int64_t value) {
    _values.push_back(BigEndian(static_cast<std::uint64_t>(value), 8));
    return *this;
}

Params& Params::Int4(std::int32_t value) {
    _values.push_back(BigEndian(static_cast<std::uint32_t>(value), 4));
    return *this;
}

Params& Params::Bytes(std::string_view value) {
    _values.emplace_back(value);
    return *this;
}

Params& Params::Bool(bool value) {
    _values.emplace_back(1, value ? '\1' : '\0');
    return *this;
}

Rows::Rows(pg_result* result) : _result(result) {}

Rows::Rows(Rows&& other) noexcept : _result(other._result) {
    other._result = nullptr;
}

Rows::~Rows() {
    if (_result) {
        PQclear(_result);
    }
}

int Rows::Count() const {
    return PQntuples(_result);
}

std::int64_t Rows::Affected() const {
    const char* text = PQcmdTuples(_result);
    return text && *text ? std::strtoll(text, nullptr, 10) : 0;
}

bool Rows::IsNull(int row, int column) const {
    return PQgetisnull(_result, row, column) != 0;
}

std::string Rows::Bytes(int row, int column) const {
    return std::string(PQgetvalue(_result, row, column),
                       static_cast<std::size_t>(PQgetlength(_result, row, column)));
}

std::int64_t Rows::Int8(int row, int column) const {
    if (PQgetlength(_result, row, column) != 8) {
        return 0;
    }
    return static_cast<std::int64_t>(FromBigEndian(PQgetvalue(_result, row, column), 8));
}

std::int32_t Rows::Int4(int row, int column) const {
    if (PQgetlength(_result, row, column) != 4) {
        return 0;
    }
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(FromBigEndian(PQgetvalue(_result, row, column), 4)));
}

bool Rows::Bool(int row, int column) const {
    return PQgetlength(_result, row, column) == 1 && PQgetvalue(_result, row, column)[0] != 0;
}

Result<std::unique_ptr<Connection>> Connection::Open(const std::string& conninfo,
                                                     const std::string& password) {
    const char* keys[] = {"dbname", "password", "application_name", nullptr};
    const char* values[] = {conninfo.c_str(), password.empty() ? nullptr : password.c_str(),
                            "candy-ambush-server", nullptr};
    // expand_dbname = 1: the first "dbname" is the whole address.
    PGconn* connection = PQconnectdbParams(keys, values, 1);
    if (!connection) {
        return MakeError(ErrorCode::StorageFailure, "out of memory opening a database connection");
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string reason = FirstLine(PQerrorMessage(connection));
        PQfinish(connection);
        return MakeError(ErrorCode::StorageFailure,
                         "the PostgreSQL database cannot be reached (" + reason +
                             "); check the --db address, the server and the password");
    }
    // The server's notices ("already exists, skipping") are no concern of the caller's.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<Connection>(new Connection(connection));
}

Connection::~Connection() {
    PQfinish(_connection);
}

bool Connection::IsBroken() const {
    return PQstatus(_connection) != CONNECTION_OK;
}

Error Connection::Failure(pg_result* result, std::string_view what) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    _lastState = state ? state : "";
    const std::string message =
        FirstLine(result ? PQresultErrorMessage(result) : PQerrorMessage(_connection));
    if (result) {
        PQclear(result);
    }
    if (IsBroken()) {
        return MakeError(ErrorCode::StorageFailure,
                         "the connection to the database was lost; try again");
    }
    if (_lastState == "40001" || _lastState == "40P01" || _lastState == "55P03") {
        return MakeError(ErrorCode::StorageFailure, "the database is busy; try again later");
    }
    return MakeError(ErrorCode::StorageFailure, std::string(what) +
                                                    " failed in the database (SQLSTATE " +
                                                    _lastState + "): " + message);
}

Result<Rows> Connection::Run(const Sql& sql, const Params& params) {
    _lastState.clear();
    if (_prepared.count(sql.Name) == 0) {
        PGresult* prepared =
            PQprepare(_connection, sql.Name, sql.Text, static_cast<int>(sql.Types.size()),
                      reinterpret_cast<const Oid*>(sql.Types.data()));
        if (!prepared || PQresultStatus(prepared) != PGRES_COMMAND_OK) {
            return Failure(prepared, sql.Name);
        }
        PQclear(prepared);
        _prepared.insert(sql.Name);
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const std::string& value : params._values) {
        values.push_back(value.data());
        lengths.push_back(static_cast<int>(value.size()));
        formats.push_back(1);
    }
    PGresult* result =
        PQexecPrepared(_connection, sql.Name, static_cast<int>(values.size()), values.data(),
                       lengths.data(), formats.data(), /*resultFormat binary*/ 1);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        return Failure(result, sql.Name);
    }
    return Rows(result);
}

Status Connection::Execute(std::string_view command) {
    _lastState.clear();
    const std::string text(command);
    PGresult* result = PQexec(_connection, text.c_str());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        return Failure(result, text.substr(0, text.find(' ')));
    }
    PQclear(result);
    return Ok();
}

Result<Transaction> Transaction::Begin(Connection& connection, std::string_view begin) {
    SERVICE_RETURN_IF_FAILED(connection.Execute(begin));
    return Transaction(connection);
}

Transaction::~Transaction() {
    if (_connection && !_connection->IsBroken()) {
        (void)_connection->Execute("ROLLBACK");
    }
}

Status Transaction::Commit() {
    Connection* connection = _connection;
    _connection = nullptr;
    return connection->Execute("COMMIT");
}

} // namespace service::postgresql
