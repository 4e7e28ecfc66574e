/*
 * Records five kinds of back-end request, each in its own list, and sends nothing anywhere. Logins
 * and data reads can be answered inside the request, if AnswerAtOnce was set beforehand, or later
 * through DeliverLoginAndData; both ways mark the client as logged in before the login's success
 * handler runs. The class itself leaves the other three kinds unanswered, and a test may call
 * their stored handlers.
 */
#pragma once
// A back-end client that keeps every request and its handlers, so a test answers them
// when and how it likes (or never).

#include "game/platform/BackendClient.h"

#include <optional>
#include <vector>

namespace testing_support {

class RecordingBackendClient final : public game::platform::BackendClient {
public:
    template <class Request, class Result>
    struct Call {
        // A copy, because the request arrives by reference and a test looks at it after the call
        // has returned.
        Request Sent;
        SuccessHandler<Result> OnSuccess;
        ErrorHandler OnError;
    };

    std::vector<Call<game::platform::LoginWithCustomIdRequest, game::platform::LoginResult>> Logins;
    std::vector<Call<game::platform::GetUserDataRequest, game::platform::GetUserDataResult>> Reads;
    std::vector<Call<game::platform::UpdateUserDataRequest, game::platform::UpdateUserDataResult>>
        Writes;
    std::vector<Call<game::platform::UpdatePlayerStatisticsRequest,
                     game::platform::UpdatePlayerStatisticsResult>>
        StatisticUpdates;
    std::vector<Call<game::platform::GetLeaderboardRequest, game::platform::GetLeaderboardResult>>
        LeaderboardReads;
    // Answers every login and data read at once, inside the call (a back-end faster than
    // anything): the reads with this data.
    std::optional<std::map<std::string, std::string>> AnswerAtOnce;

    void LoginWithCustomId(const game::platform::LoginWithCustomIdRequest& request,
                           SuccessHandler<game::platform::LoginResult> onSuccess,
                           ErrorHandler onError) override {
        // Stored before it is answered, since the success handler may make further requests from
        // inside this call.
        Logins.push_back({request, onSuccess, onError});
        if (AnswerAtOnce) {
            // Set before the handler runs, so code that asks for the login state from within it
            // already sees true.
            _isLoggedIn = true;
            onSuccess({"0123456789abcdef", true});
        }
    }
    void GetUserData(const game::platform::GetUserDataRequest& request,
                     SuccessHandler<game::platform::GetUserDataResult> onSuccess,
                     ErrorHandler onError) override {
        Reads.push_back({request, onSuccess, onError});
        if (AnswerAtOnce) {
            game::platform::GetUserDataResult result;
            // Makes the data present even when there are no entries; an empty answer is not the
            // same as an answer without data.
            result.Data.emplace();
            for (const auto& [key, value] : *AnswerAtOnce) {
                (*result.Data)[key] = {value, 0};
            }
            onSuccess(result);
        }
    }
    void UpdateUserData(const game::platform::UpdateUserDataRequest& request,
                        SuccessHandler<game::platform::UpdateUserDataResult> onSuccess,
                        ErrorHandler onError) override {
        Writes.push_back({request, onSuccess, onError});
    }
    void
    UpdatePlayerStatistics(const game::platform::UpdatePlayerStatisticsRequest& request,
                           SuccessHandler<game::platform::UpdatePlayerStatisticsResult> onSuccess,
                           ErrorHandler onError) override {
        StatisticUpdates.push_back({request, onSuccess, onError});
    }
    void GetLeaderboard(const game::platform::GetLeaderboardRequest& request,
                        SuccessHandler<game::platform::GetLeaderboardResult> onSuccess,
                        ErrorHandler onError) override {
        LeaderboardReads.push_back({request, onSuccess, onError});
    }
    bool IsClientLoggedIn() const override { return _isLoggedIn; }

    // Answers the first login and then the data read it leads to with these entries.
    void DeliverLoginAndData(const std::map<std::string, std::string>& data) {
        _isLoggedIn = true;
        // This handler is expected to request the player's data before it returns, which is why
        // the first read can be answered below. If the login or the read was never requested, at()
        // throws.
        Logins.at(0).OnSuccess({"0123456789abcdef", false});
        game::platform::GetUserDataResult result;
        result.Data.emplace();
        for (const auto& [key, value] : data) {
            (*result.Data)[key] = {value, 0};
        }
        Reads.at(0).OnSuccess(result);
    }

private:
    bool _isLoggedIn = false;
};

} // namespace testing_support
