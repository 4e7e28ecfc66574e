#pragma once
// Where the services keep their data. One implementation per database (SQLite first); each
// operation below is one transaction of its own, so it either happens whole or not at all,
// also when several threads or processes call at once. The services above check every
// input and limit that needs no stored state; an implementation checks what does (the key
// count of an update, whether a board exists) inside the same transaction.
//
// Times are seconds since 1970 UTC, handed in by the caller (the services' Clock). Secrets
// never reach the store: custom ids, session tickets and player identities arrive as
// SHA-256 digests.
//
// Implementations are safe to call from any number of threads at once.

#include "service/BackendTypes.h"
#include "service/LeaderboardTypes.h"
#include "service/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct PlayerAccount {
    std::string PlayerId;
    bool bCreated = false; // this call made it
};

struct SessionRecord {
    std::string TicketHash;
    std::string PlayerId;
    std::int64_t ExpiresAt = 0;
};

// Rows in order from some position, with the number of rows before them that hold a
// strictly higher value: the first row's rank is HigherThanFirst + 1.
struct StoredStatisticPage {
    std::vector<StatisticEntry> Rows; // Position and Rank left 0; the service fills them
    std::int64_t HigherThanFirst = 0;
};

struct StoredEntry {
    std::string IdentityHash;
    std::string UserName;
    std::int32_t Score = 0;
    std::int64_t UploadedAt = 0;
    std::string Extra;
};

struct StoredEntryPage {
    std::vector<StoredEntry> Rows;
    std::int64_t HigherThanFirst = 0;
};

struct EntryWrite {
    std::string BoardKey;
    std::string IdentityHash;
    std::string UserName;
    std::int32_t Score = 0;
    std::string Extra;
    std::int64_t UploadedAt = 0;
};

class Storage {
public:
    virtual ~Storage() = default;

    // The account of the custom id. With bCreate and no account yet, makes it with the
    // player id given; exactly one account results when several calls race (the loser
    // reads the winner's). NotFound without bCreate and no account; Conflict when the new
    // player id is already taken by another account (the caller retries with another).
    virtual Result<PlayerAccount> FindOrCreatePlayer(std::string_view customIdHash,
                                                     std::string_view newPlayerId, bool bCreate,
                                                     std::int64_t now) = 0;

    // Stores a new session and forgets every session expired at `now`.
    virtual Status AddSession(const SessionRecord& session, std::int64_t now) = 0;
    // The session of a ticket digest, expired or not; nullopt when there is none.
    virtual Result<std::optional<SessionRecord>> FindSession(std::string_view ticketHash) = 0;

    virtual Result<PlayerData> ReadPlayerData(std::string_view playerId) = 0;
    // Removes, then sets, then refuses the whole update (TooLarge, nothing changed) when the
    // player would hold more than maxKeys keys.
    virtual Status WritePlayerData(std::string_view playerId, const DataUpdate& update,
                                   std::int64_t now, std::size_t maxKeys) = 0;

    // Sets each statistic of the player to its value (all or none).
    virtual Status WriteStatistics(std::string_view playerId,
                                   const std::vector<StatisticUpdate>& updates,
                                   std::int64_t now) = 0;
    // Values of one statistic from a 0-based position: higher first, then earlier updated,
    // then by player id.
    virtual Result<StoredStatisticPage>
    ReadStatistic(std::string_view name, std::int32_t startPosition, std::int32_t count) = 0;

    // Makes the board; false (and nothing changed) when its key is already there.
    virtual Result<bool> AddBoard(const BoardInfo& board, std::int64_t now) = 0;
    virtual Result<std::optional<BoardInfo>> FindBoard(std::string_view publicKey) = 0;

    // Makes or replaces the one entry of (board, identity). NotFound when the board is
    // unknown.
    virtual Status WriteEntry(const EntryWrite& entry) = 0;
    // How many entries of the board uploaded at or after `uploadedSince` score strictly
    // higher than `score`. NotFound when the board is unknown.
    virtual Result<std::int64_t> CountHigher(std::string_view boardKey, std::int64_t uploadedSince,
                                             std::int32_t score) = 0;
    // Entries uploaded at or after `uploadedSince`, higher score first, then earlier upload,
    // then earlier write: a fixed order, so pages never overlap or leave gaps.
    // NotFound when the board is unknown.
    virtual Result<StoredEntryPage> ReadEntries(std::string_view boardKey,
                                                std::int64_t uploadedSince, std::int32_t skip,
                                                std::int32_t take) = 0;
};

} // namespace service
