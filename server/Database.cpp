/*
 * Chooses the storage implementation by the prefix of the address and returns it as the common
 * Storage interface, so callers need not know which database they use. An address of neither kind
 * gives an InvalidArgument error, while a failed open passes on the storage's own error.
 */
#include "server/Database.h"

#include "service/postgresql/PostgresStorage.h"
#include "service/sqlite/SqliteStorage.h"

namespace server {

std::string DatabaseKind(const std::string& address) {
    // rfind with position 0 can only match at the start, so this is a prefix test that does not
    // search the rest.
    if (address.rfind("sqlite:", 0) == 0) {
        return "sqlite";
    }
    if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0) {
        return "postgresql";
    }
    return "unknown";
}

service::Result<std::shared_ptr<service::Storage>> OpenDatabase(const std::string& address,
                                                                const DatabaseOptions& options) {
    const std::string kind = DatabaseKind(address);
    if (kind == "sqlite") {
        // 7 is the length of "sqlite:", so sqlite:server.sqlite3 opens server.sqlite3.
        const std::string file = address.substr(7);
        if (file.empty()) {
            return service::MakeError(
                service::ErrorCode::InvalidArgument,
                "--db sqlite: needs a file, for example sqlite:server.sqlite3");
        }
        service::SqliteStorage::Options sqlite;
        sqlite.MaxConnections = options.Connections;
        auto opened = service::SqliteStorage::Open(file, sqlite);
        if (!opened) {
            return opened.GetError();
        }
        return std::shared_ptr<service::Storage>(opened.Value());
    }
    if (kind == "postgresql") {
        service::PostgresStorage::Options postgres;
        postgres.MaxConnections = options.Connections;
        // The password travels in the options, separate from the address, which is passed on whole
        // with its scheme.
        postgres.Password = options.Password;
        auto opened = service::PostgresStorage::Open(address, postgres);
        if (!opened) {
            return opened.GetError();
        }
        return std::shared_ptr<service::Storage>(opened.Value());
    }
    return service::MakeError(service::ErrorCode::InvalidArgument,
                              "--db must be sqlite:PATH or postgresql://USER@HOST:PORT/DATABASE");
}

} // namespace server
