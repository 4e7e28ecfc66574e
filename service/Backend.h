#pragma once
// The game back-end: accounts made by a login with a custom identifier, session tickets,
// per-player key/value data and player statistics with their leaderboards.
//
// Every call after the login carries the session ticket it returned; the player is the
// ticket's, so a caller only ever reads and writes its own player's data. Tickets are 256
// random bits from OpenSSL, stored only as their SHA-256 digest, and expire after
// TicketLifetimeSeconds. Custom ids are stored only as digests as well.
//
// Thread-safe; every call is one or two transactions of the Storage.

#include "service/BackendTypes.h"
#include "service/Clock.h"
#include "service/Limits.h"
#include "service/Result.h"
#include "service/Storage.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct BackendSettings {
    std::string TitleId; // logins for any other title are refused (NotFound)
    std::int64_t TicketLifetimeSeconds = DEFAULT_TICKET_LIFETIME_SECONDS;
};

class Backend {
public:
    Backend(std::shared_ptr<Storage> storage, std::shared_ptr<const Clock> clock,
            BackendSettings settings);

    const BackendSettings& Settings() const { return _settings; }

    // Logs the player in, making the account first when asked to and none exists. Two
    // logins of a new custom id racing each other make exactly one account.
    Result<LoginResult> LoginWithCustomId(const LoginRequest& request) const;

    // The session a ticket stands for; Unauthorized when unknown, malformed or expired.
    Result<Session> CheckTicket(std::string_view ticket) const;

    // Every key of the ticket's player.
    Result<PlayerData> GetPlayerData(std::string_view ticket) const;

    // Applies the whole update or nothing: keys 1-MAX_DATA_KEY_BYTES bytes without control
    // characters, values up to MAX_DATA_VALUE_BYTES of UTF-8, at most MAX_DATA_KEYS keys
    // stored afterwards. A key may not be both set and removed.
    Status UpdatePlayerData(std::string_view ticket, const DataUpdate& update) const;

    // Sets the player's value of each statistic (all or none; a name at most once).
    Status UpdateStatistics(std::string_view ticket,
                            const std::vector<StatisticUpdate>& updates) const;

    // Up to maxResults (1-MAX_STATISTIC_RESULTS) places of a statistic from a 0-based
    // position: higher values first, then the earlier update, then by player id; equal
    // values share a rank.
    Result<std::vector<StatisticEntry>> GetStatisticLeaderboard(std::string_view ticket,
                                                                std::string_view statisticName,
                                                                std::int32_t startPosition,
                                                                std::int32_t maxResults) const;

private:
    std::shared_ptr<Storage> _storage;
    std::shared_ptr<const Clock> _clock;
    BackendSettings _settings;
};

} // namespace service
