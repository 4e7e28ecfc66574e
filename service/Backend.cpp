/*
 * Carries out logins and the calls that follow them, checking the input here and leaving what must
 * last to the Storage. A login turns a custom id into an account and a new ticket; each later call
 * passes its ticket through CheckTicket and works only on the player id found there, never on one
 * named by the caller. Input is checked before the storage is asked to write, so a refused update
 * changes nothing. The object changes none of its own members after construction, which is why its
 * methods are const.
 */
#include "service/Backend.h"

#include "service/Crypto.h"
#include "service/Ranks.h"
#include "service/Text.h"

#include <algorithm>
#include <limits>
#include <set>

namespace service {
namespace {

constexpr std::size_t PLAYER_ID_BYTES = 8; // 16 hex digits
constexpr int ID_ATTEMPTS = 4;             // fresh random ids practically never collide

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

Status CheckDataKey(std::string_view key) {
    return CheckKeyText("data key", key, MAX_DATA_KEY_BYTES);
}

// Checks what can be judged from the update alone. How many keys the player would hold afterwards
// depends on the stored data, so that limit is handed to WritePlayerData instead.
Status CheckDataUpdate(const DataUpdate& update) {
    if (update.Entries.size() > MAX_DATA_KEYS || update.KeysToRemove.size() > MAX_DATA_KEYS) {
        return MakeError(ErrorCode::TooLarge, "the update names more than " +
                                                  std::to_string(MAX_DATA_KEYS) +
                                                  " keys; a player holds at most that many");
    }
    for (const auto& [key, value] : update.Entries) {
        SERVICE_RETURN_IF_FAILED(CheckDataKey(key));
        // The limit counts bytes, not characters, so text outside ASCII reaches it with fewer
        // characters.
        if (value.size() > MAX_DATA_VALUE_BYTES) {
            return MakeError(ErrorCode::TooLarge,
                             "the value of data key " + Quoted(key) + " has " +
                                 std::to_string(value.size()) + " bytes; at most " +
                                 std::to_string(MAX_DATA_VALUE_BYTES) + " are allowed");
        }
        if (!IsValidUtf8(value)) {
            return MakeError(ErrorCode::InvalidArgument,
                             "the value of data key " + Quoted(key) + " is not valid UTF-8 text");
        }
    }
    for (const std::string& key : update.KeysToRemove) {
        SERVICE_RETURN_IF_FAILED(CheckDataKey(key));
        // Setting and removing one key would make the outcome depend on which is applied first. A
        // key listed twice for removal passes, and one set twice cannot occur because Entries is a
        // map.
        if (update.Entries.count(key) != 0) {
            return MakeError(ErrorCode::InvalidArgument,
                             "the data key " + Quoted(key) + " is both set and removed");
        }
    }
    return Ok();
}

Status CheckStatisticName(std::string_view name) {
    return CheckKeyText("statistic name", name, MAX_STATISTIC_NAME_BYTES);
}

} // namespace

Backend::Backend(std::shared_ptr<Storage> storage, std::shared_ptr<const Clock> clock,
                 BackendSettings settings)
    : _storage(std::move(storage)), _clock(std::move(clock)), _settings(std::move(settings)) {}

Result<LoginResult> Backend::LoginWithCustomId(const LoginRequest& request) const {
    SERVICE_RETURN_IF_FAILED(CheckKeyText("title id", request.TitleId, MAX_TITLE_ID_BYTES));
    if (request.TitleId != _settings.TitleId) {
        return MakeError(ErrorCode::NotFound, "this back-end serves no title " +
                                                  Quoted(request.TitleId) +
                                                  "; check the title id in the service settings");
    }
    SERVICE_RETURN_IF_FAILED(CheckKeyText("custom id", request.CustomId, MAX_CUSTOM_ID_BYTES));
    // Read once, so the account and the session of one login share the same time. With a lifetime
    // of 3600, a login at 1000 gives a ticket that expires at 4600.
    const std::int64_t now = _clock->NowSeconds();
    const std::string customIdHash = Sha256Hex(request.CustomId);

    // Starts as an error only because a Result needs a value before the loop; the first attempt
    // replaces it. If every attempt meets a conflict, the last one's error is returned.
    Result<PlayerAccount> account = MakeError(ErrorCode::Conflict, "no player id was free");
    for (int attempt = 0; attempt < ID_ATTEMPTS; ++attempt) {
        // Only a proposal: the code below uses the PlayerId of the returned account, which is a
        // different one when the account already exists.
        Result<std::string> playerId = RandomHex(PLAYER_ID_BYTES);
        SERVICE_RETURN_IF_FAILED(playerId);
        account = _storage->FindOrCreatePlayer(customIdHash, playerId.Value(),
                                               request.bCreateAccount, now);
        // Only a conflict is worth another attempt, since a new random id can cure it. Success or
        // any other error ends the loop at once.
        if (account || account.GetError().Code != ErrorCode::Conflict) {
            break;
        }
    }
    SERVICE_RETURN_IF_FAILED(account);

    for (int attempt = 0; attempt < ID_ATTEMPTS; ++attempt) {
        Result<std::string> ticket = RandomHex(SESSION_TICKET_BYTES);
        SERVICE_RETURN_IF_FAILED(ticket);
        // The record gets the digest while the plain ticket goes only into the result, so a lost
        // ticket cannot be read back and the player has to log in again.
        const SessionRecord session{Sha256Hex(ticket.Value()), account.Value().PlayerId,
                                    now + _settings.TicketLifetimeSeconds};
        Status stored = _storage->AddSession(session, now);
        if (stored) {
            return LoginResult{account.Value().PlayerId, std::move(ticket.Value()),
                               session.ExpiresAt, account.Value().bCreated};
        }
        // As with the player id, only a conflict leads to another ticket. An account made above is
        // not undone when storing the session fails.
        if (stored.GetError().Code != ErrorCode::Conflict) {
            return stored.GetError();
        }
    }
    return MakeError(ErrorCode::Conflict, "no session ticket was free; try again");
}

Result<Session> Backend::CheckTicket(std::string_view ticket) const {
    // Text of the wrong shape is turned away before any hashing or database lookup. Each ticket
    // byte is two hex digits, hence the doubled length.
    if (!IsLowerHex(ticket, SESSION_TICKET_BYTES * 2)) {
        return MakeError(ErrorCode::Unauthorized,
                         "the session ticket is not one this back-end gives out; log in again");
    }
    // Two outcomes are kept apart: a failed lookup passes on the storage's own error, while an
    // empty optional means that no such session exists and becomes Unauthorized.
    Result<std::optional<SessionRecord>> found = _storage->FindSession(Sha256Hex(ticket));
    SERVICE_RETURN_IF_FAILED(found);
    if (!found.Value()) {
        return MakeError(ErrorCode::Unauthorized, "the session ticket is unknown; log in again");
    }
    const SessionRecord& session = *found.Value();
    // The expiry second itself no longer counts: a session with ExpiresAt 4600 is accepted at 4599
    // and refused at 4600. Using a ticket does not extend it.
    if (_clock->NowSeconds() >= session.ExpiresAt) {
        return MakeError(ErrorCode::Unauthorized, "the session ticket has expired; log in again");
    }
    return Session{session.PlayerId, session.ExpiresAt};
}

Result<PlayerData> Backend::GetPlayerData(std::string_view ticket) const {
    Result<Session> session = CheckTicket(ticket);
    SERVICE_RETURN_IF_FAILED(session);
    return _storage->ReadPlayerData(session.Value().PlayerId);
}

Status Backend::UpdatePlayerData(std::string_view ticket, const DataUpdate& update) const {
    Result<Session> session = CheckTicket(ticket);
    // The ticket is judged before the update, so a caller without a valid session gets
    // Unauthorized whatever else is wrong with the input.
    SERVICE_RETURN_IF_FAILED(session);
    SERVICE_RETURN_IF_FAILED(CheckDataUpdate(update));
    return _storage->WritePlayerData(session.Value().PlayerId, update, _clock->NowSeconds(),
                                     MAX_DATA_KEYS);
}

Status Backend::UpdateStatistics(std::string_view ticket,
                                 const std::vector<StatisticUpdate>& updates) const {
    Result<Session> session = CheckTicket(ticket);
    SERVICE_RETURN_IF_FAILED(session);
    if (updates.empty()) {
        return MakeError(ErrorCode::InvalidArgument, "the update names no statistic");
    }
    if (updates.size() > MAX_STATISTICS_PER_UPDATE) {
        return MakeError(ErrorCode::TooLarge, "the update names " + std::to_string(updates.size()) +
                                                  " statistics; at most " +
                                                  std::to_string(MAX_STATISTICS_PER_UPDATE) +
                                                  " are allowed");
    }
    // The views point into the names held by updates, which outlives this set, so nothing is
    // copied. An insert that adds nothing reveals a repeated name, which would leave it open which
    // value counts.
    std::set<std::string_view> names;
    for (const StatisticUpdate& update : updates) {
        SERVICE_RETURN_IF_FAILED(CheckStatisticName(update.Name));
        if (!names.insert(update.Name).second) {
            return MakeError(ErrorCode::InvalidArgument,
                             "the statistic " + Quoted(update.Name) + " is named twice");
        }
    }
    return _storage->WriteStatistics(session.Value().PlayerId, updates, _clock->NowSeconds());
}

Result<std::vector<StatisticEntry>>
Backend::GetStatisticLeaderboard(std::string_view ticket, std::string_view statisticName,
                                 std::int32_t startPosition, std::int32_t maxResults) const {
    Result<Session> session = CheckTicket(ticket);
    SERVICE_RETURN_IF_FAILED(session);
    SERVICE_RETURN_IF_FAILED(CheckStatisticName(statisticName));
    if (startPosition < 0) {
        return MakeError(ErrorCode::InvalidArgument, "the start position is below 0");
    }
    if (maxResults < 1) {
        return MakeError(ErrorCode::InvalidArgument, "at least one result must be asked for");
    }
    if (maxResults > MAX_STATISTIC_RESULTS) {
        return MakeError(ErrorCode::TooLarge, "at most " + std::to_string(MAX_STATISTIC_RESULTS) +
                                                  " results can be asked for at once, not " +
                                                  std::to_string(maxResults));
    }
    Result<StoredStatisticPage> page =
        _storage->ReadStatistic(statisticName, startPosition, maxResults);
    SERVICE_RETURN_IF_FAILED(page);
    std::vector<std::int32_t> values;
    // The values are copied out before the rows are moved into entries further down; after that
    // move the page's rows can no longer be relied on.
    for (const StatisticEntry& row : page.Value().Rows) {
        values.push_back(row.Value);
    }
    // A page can begin in the middle of a tie, which its own rows cannot show, so HigherThanFirst
    // goes in as well. With values 9, 7, 7, 5, a page from position 2 starts at the second 7,
    // whose rank is 2 although it is third in the order.
    const std::vector<std::int32_t> ranks =
        CompetitionRanks(startPosition, page.Value().HigherThanFirst, values);
    std::vector<StatisticEntry> entries = std::move(page.Value().Rows);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Added in 64 bits because a start position near the 32-bit maximum would overflow: from
        // 2147483647, the second row would be 2147483648 and is capped at 2147483647.
        entries[i].Position = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{startPosition} + static_cast<std::int64_t>(i),
                                   std::numeric_limits<std::int32_t>::max()));
        // Relies on CompetitionRanks giving one rank for each value, in the order of the rows.
        entries[i].Rank = ranks[i];
    }
    return entries;
}

} // namespace service
