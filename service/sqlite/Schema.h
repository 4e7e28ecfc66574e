#pragma once
// The SQLite schema and its migrations. The version lives in the file's user_version;
// each migration moves it up by one inside one write transaction, so a file is always
// at one whole version.
//
//   1  accounts, sessions, per-player data, statistics
//   2  leaderboards: boards, entries, the upload sequence

#include "service/Result.h"
#include "service/sqlite/Connection.h"

namespace service::sqlite {

inline constexpr int LATEST_SCHEMA_VERSION = 2;

// The version the file is at (0 for a new, empty file).
Result<int> SchemaVersion(Connection& connection);

// Brings the file to LATEST_SCHEMA_VERSION. A file of a newer version is refused and left
// as it is.
Status Migrate(Connection& connection);

} // namespace service::sqlite
