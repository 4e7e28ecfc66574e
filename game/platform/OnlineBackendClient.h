#pragma once
// The back-end client that talks to candy-ambush-server over HTTPS (HttpTransport). Every
// call runs on the client's own worker thread, in the order asked; its handler comes back
// through the engine's MainThreadQueue with a ticket, at the same point of the frame as
// the embedded client's.
//
// Nothing saved is lost to the network: an update of the player's data or statistics that
// gets no answer, a timeout, a 5xx or a 429 is reported to its error handler as it
// happened (the first failure) and kept in the outbox (backend-outbox.json in the data
// folder), then sent again with backoff, at once when the service answers another call, and
// after a restart once the player has logged in. A newer value of a key replaces a pending
// one, so nothing older comes back. Data read back includes what is still pending.
//
// Once a login has been asked for, the client logs in again by itself when it must: a
// ticket the service refused (401: expired, unknown), or a first login that got no answer.
// The session ticket and the custom id never leave the worker thread, and the outbox keeps
// only the custom id's SHA-256.

#include "game/platform/BackendClient.h"
#include "game/platform/OnlineCall.h"
#include "game/platform/ServiceConfig.h"
#include "game/platform/ServiceWorker.h"

#include <filesystem>
#include <memory>

namespace game::platform {

class OnlineBackendClient final : public BackendClient {
public:
    struct Settings {
        BackendConfig Config; // endpoint, certificate authority, title id
        std::filesystem::path OutboxFile;
        RetryPolicy Retry;
        std::chrono::milliseconds ConnectTimeout{5000};
        std::chrono::milliseconds Timeout{15000};
        std::chrono::milliseconds QuitGrace{3000}; // how long quitting waits for the network
    };

    explicit OnlineBackendClient(Settings settings);
    ~OnlineBackendClient() override; // sends what was asked for (within QuitGrace), keeps the rest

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

    // Worker-thread state; the delivered login flag lives on the main thread.
    struct State;

private:
    template <class Value, class Work>
    void Run(Work work, SuccessHandler<Value> onSuccess, ErrorHandler onError);

    std::shared_ptr<State> _state;
    std::shared_ptr<bool> _bLoggedIn;
    std::unique_ptr<ServiceWorker> _worker; // its thread ends before the state goes
    std::chrono::milliseconds _quitGrace;
};

} // namespace game::platform
