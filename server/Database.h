#pragma once
// Opens the store a --db address names: sqlite:PATH (one file, one machine) or
// postgresql://USER@HOST:PORT/DATABASE (several server instances on one database).

#include "service/Result.h"
#include "service/Storage.h"

#include <memory>
#include <string>

namespace server {

struct DatabaseOptions {
    int Connections = 16;
    std::string Password; // PostgreSQL only; read from a file or the environment by the caller
};

service::Result<std::shared_ptr<service::Storage>> OpenDatabase(const std::string& address,
                                                                const DatabaseOptions& options);

// "sqlite" or "postgresql" (for logs; never the address, which may name a user or host).
std::string DatabaseKind(const std::string& address);

} // namespace server
