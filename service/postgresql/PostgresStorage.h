#pragma once
// The services' store on PostgreSQL, for several server instances sharing one database.
// Every operation is one transaction (or one statement, which PostgreSQL runs as one): the
// unique indexes decide races between instances (two first logins of one custom id make
// one account; two uploads of one identity leave one entry), an update of a player's data
// takes the player's row first so the key count is exact, and reads that need two queries
// run in one REPEATABLE READ snapshot.
//
// Schema versions live in the table schema_version; opening migrates an older database in
// one transaction under an advisory lock (instances starting together migrate once) and
// refuses a newer one. Values and extra texts are bytea, so any valid UTF-8 (NUL too)
// round-trips exactly; every value is a bound parameter.

#include "service/Storage.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace service::postgresql {
class Connection;
}

namespace service {

class PostgresStorage final : public Storage {
public:
    struct Options {
        int MaxConnections = 8;
        std::string Password; // from a file or the environment; libpq's own PGPASSWORD too
        std::chrono::milliseconds AcquireTimeout{5000};
    };

    // address: postgresql://user@host:port/database?... (no password inside).
    static Result<std::shared_ptr<PostgresStorage>> Open(const std::string& address,
                                                         Options options);
    ~PostgresStorage() override;

    Result<PlayerAccount> FindOrCreatePlayer(std::string_view customIdHash,
                                             std::string_view newPlayerId, bool bCreate,
                                             std::int64_t now) override;
    Status AddSession(const SessionRecord& session, std::int64_t now) override;
    Result<std::optional<SessionRecord>> FindSession(std::string_view ticketHash) override;
    Result<PlayerData> ReadPlayerData(std::string_view playerId) override;
    Status WritePlayerData(std::string_view playerId, const DataUpdate& update, std::int64_t now,
                           std::size_t maxKeys) override;
    Status WriteStatistics(std::string_view playerId, const std::vector<StatisticUpdate>& updates,
                           std::int64_t now) override;
    Result<StoredStatisticPage> ReadStatistic(std::string_view name, std::int32_t startPosition,
                                              std::int32_t count) override;
    Result<bool> AddBoard(const BoardInfo& board, std::int64_t now) override;
    Result<std::optional<BoardInfo>> FindBoard(std::string_view publicKey) override;
    Status WriteEntry(const EntryWrite& entry) override;
    Result<std::int64_t> CountHigher(std::string_view boardKey, std::int64_t uploadedSince,
                                     std::int32_t score) override;
    Result<StoredEntryPage> ReadEntries(std::string_view boardKey, std::int64_t uploadedSince,
                                        std::int32_t skip, std::int32_t take) override;

private:
    class Lease;
    PostgresStorage(std::string address, Options options);
    Result<Lease> Acquire();
    void GiveBack(std::unique_ptr<postgresql::Connection> connection);
    // A board's row id, remembered once found (boards are never removed or renumbered).
    Result<std::optional<std::int64_t>> BoardIdOf(postgresql::Connection& db, std::string_view key);

    std::string _address;
    Options _options;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<postgresql::Connection>> _idle;
    int _openConnections = 0;
    std::map<std::string, std::int64_t, std::less<>> _boardIds; // the only cache
};

// True when the address names a password inside it (refused: secrets come from files or
// the environment).
bool PostgresAddressHasPassword(const std::string& address);

} // namespace service
