#pragma once
// The game's client of the hosted game back-end: what the back-end connection (the
// BackendManager) asks of it. Every call returns at once; exactly one of its two handlers
// runs later on the main thread, when the engine delivers results from other threads
// (after the frame steps, before routines resume). Handlers may run after the scene that
// asked has been reloaded; none runs once the program has begun to quit.
//
// Implementations: EmbeddedBackendClient (the back-end in this process, stored in the data
// folder) and OnlineBackendClient (candy-ambush-server over HTTPS).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game::platform {

// What went wrong, as the report the back-end connection writes to the log.
struct BackendError {
    std::string Operation;    // "LoginWithCustomId", "UpdateUserData", ...
    int HttpCode = 0;         // the web status (400, 401, 404, 409, 413, 500, ...)
    std::string HttpStatus;   // its reason phrase ("Bad Request")
    std::string ErrorCode;    // the service's stable code ("invalid_argument")
    std::string ErrorMessage; // the service's message, with any details

    // "UpdateUserData failed: 413 Content Too Large (too_large): the value of ..."
    std::string GenerateErrorReport() const;
};

struct LoginWithCustomIdRequest {
    std::string CustomId;
    bool bCreateAccount = false;
};
struct LoginResult {
    std::string PlayerId;
    bool bNewlyCreated = false;
};

struct GetUserDataRequest {
    std::vector<std::string> Keys; // empty: every key of the logged-in player
};
struct UserDataRecord {
    std::string Value;
    std::int64_t LastUpdated = 0; // seconds since 1970 UTC
};
struct GetUserDataResult {
    // The player's entries by key; no map at all when the back-end sent none.
    std::optional<std::map<std::string, UserDataRecord>> Data;
};

struct UpdateUserDataRequest {
    std::map<std::string, std::string> Data; // set, all or nothing
    std::vector<std::string> KeysToRemove;
};
struct UpdateUserDataResult {};

struct StatisticUpdate {
    std::string StatisticName;
    std::int32_t Value = 0;
};
struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> Statistics;
};
struct UpdatePlayerStatisticsResult {};

struct GetLeaderboardRequest {
    std::string StatisticName;
    std::int32_t StartPosition = 0;
    std::int32_t MaxResultsCount = 10;
};
struct PlayerLeaderboardEntry {
    std::int32_t Position = 0; // 0-based place
    std::int32_t Rank = 0;     // 1-based; equal values share a rank
    std::string PlayerId;
    std::int32_t StatValue = 0;
};
struct GetLeaderboardResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
};

class BackendClient {
public:
    template <class Result>
    using SuccessHandler = std::function<void(const Result&)>;
    using ErrorHandler = std::function<void(const BackendError&)>;

    virtual ~BackendClient() = default;

    virtual void LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                   SuccessHandler<LoginResult> onSuccess, ErrorHandler onError) = 0;
    // The calls below act for the logged-in player; before a login has succeeded they
    // report an error (401) through onError.
    virtual void GetUserData(const GetUserDataRequest& request,
                             SuccessHandler<GetUserDataResult> onSuccess, ErrorHandler onError) = 0;
    virtual void UpdateUserData(const UpdateUserDataRequest& request,
                                SuccessHandler<UpdateUserDataResult> onSuccess,
                                ErrorHandler onError) = 0;
    virtual void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                        SuccessHandler<UpdatePlayerStatisticsResult> onSuccess,
                                        ErrorHandler onError) = 0;
    virtual void GetLeaderboard(const GetLeaderboardRequest& request,
                                SuccessHandler<GetLeaderboardResult> onSuccess,
                                ErrorHandler onError) = 0;

    // True once a login's success has been delivered (main thread).
    virtual bool IsClientLoggedIn() const = 0;
};

} // namespace game::platform
