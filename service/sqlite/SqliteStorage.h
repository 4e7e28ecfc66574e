#pragma once
// The services' store in one SQLite file: write-ahead log, synchronous=FULL (an
// acknowledged write survives a power cut), a schema version with migrations, and an
// integrity check when the file is opened. A damaged file is moved aside as
// "<file>.corrupt-<UTC time>" with a log line, and a new, empty store is started in its
// place; a file of a newer schema, or one another program keeps locked, is refused and
// left alone.
//
// Several SqliteStorage objects (in one process or several) may share one file: writers
// take the file's write lock for the whole of each operation, readers see a consistent
// snapshot, and a writer waits up to BusyTimeout for another one before it gives up.
// Within one object writers queue in turn, and uploads arriving together are committed
// in one transaction (one disk flush for all of them, each acknowledged after it).

#include "service/Storage.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace service::sqlite {
class Connection;
}

namespace service {

class SqliteStorage final : public Storage {
public:
    struct Options {
        // Connections kept open for concurrent callers (readers run side by side).
        int MaxConnections = 4;
        std::chrono::milliseconds BusyTimeout{5000};
    };

    static Result<std::shared_ptr<SqliteStorage>> Open(const std::filesystem::path& file);
    static Result<std::shared_ptr<SqliteStorage>> Open(const std::filesystem::path& file,
                                                       Options options);
    ~SqliteStorage() override;

    const std::filesystem::path& File() const { return _file; }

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
    struct PendingEntry;
    void WriteGroup(const std::vector<PendingEntry*>& group);
    SqliteStorage(std::filesystem::path file, Options options);
    Result<Lease> Acquire();
    void GiveBack(std::unique_ptr<sqlite::Connection> connection);

    std::filesystem::path _file;
    Options _options;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<sqlite::Connection>> _idle;
    int _openConnections = 0;
    // Writers of this object take turns here instead of sleeping in SQLite's busy wait
    // (other processes still meet the file's lock and its BusyTimeout).
    std::mutex _writeMutex;
    std::mutex _groupMutex;
    std::condition_variable _groupDone;
    std::vector<PendingEntry*> _groupQueue;
    bool _bGroupWriting = false;
};

} // namespace service
