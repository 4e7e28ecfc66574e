#pragma once
// The back-end client that runs the back-end in this process (EmbeddedServices): calls go
// to the services' worker thread and their results come back through the engine's
// MainThreadQueue, one ticket per call, so fixed-frame runs see each result in the frame
// after its request.
//
// The session ticket never leaves the worker thread. A ticket about to expire is renewed
// with the login's own custom id before the call that needs it.

#include "game/platform/BackendClient.h"
#include "game/platform/EmbeddedServices.h"

#include <memory>

namespace game::platform {

class EmbeddedBackendClient final : public BackendClient {
public:
    explicit EmbeddedBackendClient(std::shared_ptr<EmbeddedServices> services);

    void LoginWithCustomId(const LoginWithCustomIdRequest& request,
                           SuccessHandler<LoginResult> onSuccess, ErrorHandler onError) override;
    void GetUserData(const GetUserDataRequest& request, SuccessHandler<GetUserDataResult> onSuccess,
                     ErrorHandler onError) override;
    void UpdateUserData(const UpdateUserDataRequest& request,
                        SuccessHandler<UpdateUserDataResult> onSuccess,
                        ErrorHandler onError) override;
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                SuccessHandler<UpdatePlayerStatisticsResult> onSuccess,
                                ErrorHandler onError) override;
    void GetLeaderboard(const GetLeaderboardRequest& request,
                        SuccessHandler<GetLeaderboardResult> onSuccess,
                        ErrorHandler onError) override;
    bool IsClientLoggedIn() const override;

    // The state the calls share: the login (worker thread only) and the delivered
    // login flag (main thread only).
    struct State;

private:
    template <class Value, class Work>
    void Run(const char* operation, Work work, SuccessHandler<Value> onSuccess,
             ErrorHandler onError);

    std::shared_ptr<EmbeddedServices> _services;
    std::shared_ptr<State> _state;
};

} // namespace game::platform
