#pragma once
// The values the back-end takes and gives: accounts, sessions, per-player data, statistics.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace service {

struct LoginRequest {
    std::string TitleId;         // must be the back-end's own title
    std::string CustomId;        // the caller's identifier for the player (a device id)
    bool bCreateAccount = false; // make the account when there is none yet
};

struct LoginResult {
    std::string PlayerId;             // the back-end's identifier of the player (16 hex digits)
    std::string SessionTicket;        // bearer secret for the player's calls (64 hex digits)
    std::int64_t TicketExpiresAt = 0; // seconds since 1970 UTC
    bool bNewlyCreated = false;       // this login made the account
};

// What a valid ticket stands for.
struct Session {
    std::string PlayerId;
    std::int64_t ExpiresAt = 0;
};

struct DataRecord {
    std::string Value;
    std::int64_t LastUpdated = 0; // seconds since 1970 UTC
};

// All of one player's entries, by key (sorted by the key's bytes).
using PlayerData = std::map<std::string, DataRecord>;

// One all-or-nothing change of a player's data.
struct DataUpdate {
    std::map<std::string, std::string> Entries; // set (made or replaced)
    std::vector<std::string> KeysToRemove;      // removed; a key that is not there is fine
};

struct StatisticUpdate {
    std::string Name;
    std::int32_t Value = 0; // replaces the player's earlier value
};

struct StatisticEntry {
    std::int32_t Position = 0; // 0-based place in the order (higher values first)
    std::int32_t Rank = 0;     // 1-based; equal values share a rank (1, 2, 2, 4)
    std::string PlayerId;
    std::int32_t Value = 0;
};

} // namespace service
