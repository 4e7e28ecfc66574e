/*
 * Each request override has an empty body, so both the success and the error handler are dropped
 * without being called, and a caller that waits for either one stays pending. No state is kept, so
 * one instance can serve any number of tests in turn, as FreshDataServices does.
 */
#pragma once
// A back-end that takes every call and never answers.

#include "game/platform/BackendClient.h"

namespace testing_support {

class SilentBackendClient final : public game::platform::BackendClient {
public:
    void LoginWithCustomId(const game::platform::LoginWithCustomIdRequest&,
                           SuccessHandler<game::platform::LoginResult>, ErrorHandler) override {}
    void GetUserData(const game::platform::GetUserDataRequest&,
                     SuccessHandler<game::platform::GetUserDataResult>, ErrorHandler) override {}
    void UpdateUserData(const game::platform::UpdateUserDataRequest&,
                        SuccessHandler<game::platform::UpdateUserDataResult>,
                        ErrorHandler) override {}
    void UpdatePlayerStatistics(const game::platform::UpdatePlayerStatisticsRequest&,
                                SuccessHandler<game::platform::UpdatePlayerStatisticsResult>,
                                ErrorHandler) override {}
    void GetLeaderboard(const game::platform::GetLeaderboardRequest&,
                        SuccessHandler<game::platform::GetLeaderboardResult>,
                        ErrorHandler) override {}
    // Stays false even after LoginWithCustomId, matching a login whose result never arrives.
    bool IsClientLoggedIn() const override { return false; }
};

} // namespace testing_support
