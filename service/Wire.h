#pragma once
// The HTTP API of the services as JSON: the paths, the bodies each side sends and the error
// body, in one place, so the server and the game's network clients cannot drift apart.
//
//   POST /v1/backend/login            {"titleId","customId","createAccount"} -> LoginResult
//   GET  /v1/backend/data             (Authorization: Bearer <ticket>) -> {"data":{key:record}}
//   POST /v1/backend/data             {"set":{key:value},"remove":[key]} -> {}
//   POST /v1/backend/statistics       {"statistics":[{"name","value"}]} -> {}
//   GET  /v1/backend/leaderboard?statistic=NAME&start=N&max=N -> {"entries":[...]}
//   POST /v1/leaderboards/KEY/entries {"playerIdentity","userName","score","extra","wantRank"}
//   GET  /v1/leaderboards/KEY/entries?skip=N&take=N&periodDays=N (X-Player-Identity: id)
//   GET  /health                      {"status":"ok"}
//
// Every failure is {"error":{"code":"<stable code>","message":"<what to do>"}} with the
// HTTP status of the code. Secrets (tickets, identities, custom ids) travel only in bodies
// and headers, never in a path or a query, so access logs cannot catch them.

#include "service/BackendTypes.h"
#include "service/LeaderboardTypes.h"
#include "service/Result.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service::wire {

inline constexpr const char* LOGIN_PATH = "/v1/backend/login";
inline constexpr const char* DATA_PATH = "/v1/backend/data";
inline constexpr const char* STATISTICS_PATH = "/v1/backend/statistics";
inline constexpr const char* STATISTIC_LEADERBOARD_PATH = "/v1/backend/leaderboard";
inline constexpr const char* BOARDS_PATH = "/v1/leaderboards/"; // + KEY + ENTRIES_SUFFIX
inline constexpr const char* ENTRIES_SUFFIX = "/entries";
inline constexpr const char* HEALTH_PATH = "/health";
inline constexpr const char* IDENTITY_HEADER = "X-Player-Identity";

// Codes beyond the library's ErrorCode, used only on the wire.
inline constexpr const char* RATE_LIMITED_CODE = "rate_limited"; // 429
inline constexpr const char* UNKNOWN_API_CODE = "not_found";     // 404

std::string EntriesPath(std::string_view boardKey);

// {"error":{"code","message"}}
std::string ErrorBody(std::string_view code, std::string_view message);
std::string ErrorBody(const Error& error);
// The code and message of an error body; nullopt when the text is not one.
struct WireError {
    std::string Code;
    std::string Message;
};
std::optional<WireError> ReadErrorBody(std::string_view body);
// The library's code for a wire code ("too_large" -> TooLarge); nullopt for others.
std::optional<ErrorCode> CodeFromName(std::string_view name);

// Requests, as the client writes them and the server reads them. A read fails with
// InvalidArgument naming the field (or TooLarge for a body over a limit).
std::string WriteLogin(const LoginRequest& request);
Result<LoginRequest> ReadLogin(std::string_view body);
std::string WriteDataUpdate(const DataUpdate& update);
Result<DataUpdate> ReadDataUpdate(std::string_view body);
std::string WriteStatisticsUpdate(const std::vector<StatisticUpdate>& updates);
Result<std::vector<StatisticUpdate>> ReadStatisticsUpdate(std::string_view body);
std::string WriteUpload(const EntryUpload& upload); // the board key goes in the path
Result<EntryUpload> ReadUpload(std::string_view body);

// Replies, as the server writes them and the client reads them.
std::string WriteLoginResult(const LoginResult& result);
Result<LoginResult> ReadLoginResult(std::string_view body);
std::string WritePlayerData(const PlayerData& data);
Result<PlayerData> ReadPlayerData(std::string_view body);
std::string WriteStatisticEntries(const std::vector<StatisticEntry>& entries);
Result<std::vector<StatisticEntry>> ReadStatisticEntries(std::string_view body);
std::string WriteReceipt(const UploadReceipt& receipt);
Result<UploadReceipt> ReadReceipt(std::string_view body);
std::string WriteEntries(const std::vector<LeaderboardEntry>& entries);
Result<std::vector<LeaderboardEntry>> ReadEntries(std::string_view body);

// A whole number from a query parameter ("12"); InvalidArgument naming it otherwise.
Result<std::int32_t> ReadQueryNumber(std::string_view name, std::string_view text);

} // namespace service::wire
