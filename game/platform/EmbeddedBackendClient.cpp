/*
 * Turns a game call into a job for the services' worker thread and brings its outcome back to the
 * main thread. Run is the common path: it takes a delivery ticket, posts the job, lets it call the
 * back-end, and posts one of the two handlers through the ticket. The State shared by the jobs
 * needs no lock, because its session fields belong to the worker and its login flag to the main
 * thread. A login fills the session; the player calls go through TicketFor first, which refuses
 * without a login and renews an ageing session.
 */
#include "game/platform/EmbeddedBackendClient.h"

#include "engine/core/MainThreadQueue.h"
#include "game/platform/ServiceErrors.h"

#include <algorithm>

namespace game::platform {

namespace {

// A ticket closer to its end than this is renewed first, so a call never races expiry.
constexpr std::int64_t RENEW_BEFORE_SECONDS = 60;

} // namespace

// Held by shared_ptr from the client and from queued jobs, so a job or delivery that runs after
// the client is gone still has valid state to write to.
struct EmbeddedBackendClient::State {
    // Worker thread only.
    std::string CustomId;
    bool bCreateAccount = false;
    // Empty until a login has succeeded; TicketFor reads emptiness as not logged in.
    std::string Ticket;
    std::int64_t TicketExpiresAt = 0;
    // Main thread only.
    bool bLoggedIn = false;
};

namespace {

using State = EmbeddedBackendClient::State;

// Fields change only on success, so a failed login or renewal leaves the previous session as it
// was. Runs on the worker thread, for the player's login and for TicketFor.
service::Result<service::LoginResult> LogIn(const service::Backend& backend, State& state,
                                            const std::string& customId, bool bCreate) {
    auto login = backend.LoginWithCustomId({backend.Settings().TitleId, customId, bCreate});
    if (login) {
        state.CustomId = customId;
        state.bCreateAccount = bCreate;
        state.Ticket = login.Value().SessionTicket;
        state.TicketExpiresAt = login.Value().TicketExpiresAt;
    }
    return login;
}

// The ticket of the logged-in player, renewed when it is about to expire.
service::Result<std::string> TicketFor(const service::Backend& backend, State& state,
                                       std::int64_t now) {
    if (state.Ticket.empty()) {
        return service::MakeError(service::ErrorCode::Unauthorized,
                                  "the client is not logged in; log in first");
    }
    // With an expiry of 1000 the ticket is used as it is up to 939 and renewed from 940 on, also
    // when it has long expired.
    if (now >= state.TicketExpiresAt - RENEW_BEFORE_SECONDS) {
        auto renewed = LogIn(backend, state, state.CustomId, state.bCreateAccount);
        if (!renewed) {
            // The caller gets the login's own error; the old ticket is not tried, although it may
            // have some seconds left.
            return renewed.GetError();
        }
    }
    return state.Ticket;
}

} // namespace

EmbeddedBackendClient::EmbeddedBackendClient(std::shared_ptr<EmbeddedServices> services)
    : _services(std::move(services)), _state(std::make_shared<State>()) {}

// Can lag behind the worker: a call posted right after LoginWithCustomId finds the session if that
// login succeeded there, even while this is still false.
bool EmbeddedBackendClient::IsClientLoggedIn() const {
    return _state->bLoggedIn;
}

// Work gets the opened back-end, the shared state and the current time in seconds, and returns a
// Result<Value> that picks the handler. An empty handler is skipped, but the ticket is still
// completed.
template <class Value, class Work>
void EmbeddedBackendClient::Run(const char* operation, Work work, SuccessHandler<Value> onSuccess,
                                ErrorHandler onError) {
    // Taken before posting, so the result is already expected when the call returns. std::function
    // needs a copyable job, and the shared_ptr lets its copies refer to one ticket.
    auto ticket = std::make_shared<engine::MainThreadQueue::Ticket>(
        engine::MainThreadQueue::Instance().Expect());
    // A plain pointer is enough because the services own the worker and stop it before they go. A
    // shared_ptr in the job could drop the last reference on the worker itself, whose thread would
    // then have to stop itself.
    EmbeddedServices* services = _services.get();
    // Dropped when shutting down: the ticket then counts as done and nothing is delivered.
    _services->Post([services, state = _state, ticket, operation, work, onSuccess, onError] {
        auto backend = services->GetBackend();
        // A store that cannot be opened becomes this call's error, and work is not run.
        service::Result<Value> result =
            backend ? work(*backend.Value(), *state, services->GetSettings().Clock->NowSeconds())
                    : service::Result<Value>(backend.GetError());
        if (result) {
            ticket->Post([onSuccess, value = std::move(result.Value())] {
                if (onSuccess) {
                    onSuccess(value);
                }
            });
        } else {
            // The error is converted on the worker, so the closure owns its text. The operation
            // pointer must outlive the job, as the string literals passed below do.
            ticket->Post([onError, error = ToBackendError(operation, result.GetError())] {
                if (onError) {
                    onError(error);
                }
            });
        }
    });
}

void EmbeddedBackendClient::LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                              SuccessHandler<LoginResult> onSuccess,
                                              ErrorHandler onError) {
    // The flag is raised before onSuccess, so a handler that asks IsClientLoggedIn gets true.
    // Nothing here lowers it again, even after a later failed login.
    auto delivered = [state = _state, onSuccess](const LoginResult& result) {
        state->bLoggedIn = true;
        if (onSuccess) {
            onSuccess(result);
        }
    };
    Run<LoginResult>(
        "LoginWithCustomId",
        [request](const service::Backend& backend, State& state,
                  std::int64_t) -> service::Result<LoginResult> {
            auto login = LogIn(backend, state, request.CustomId, request.bCreateAccount);
            if (!login) {
                return login.GetError();
            }
            return LoginResult{login.Value().PlayerId, login.Value().bNewlyCreated};
        },
        SuccessHandler<LoginResult>(delivered), std::move(onError));
}

void EmbeddedBackendClient::GetUserData(const GetUserDataRequest& request,
                                        SuccessHandler<GetUserDataResult> onSuccess,
                                        ErrorHandler onError) {
    Run<GetUserDataResult>(
        "GetUserData",
        [request](const service::Backend& backend, State& state,
                  std::int64_t now) -> service::Result<GetUserDataResult> {
            auto ticket = TicketFor(backend, state, now);
            if (!ticket) {
                return ticket.GetError();
            }
            auto data = backend.GetPlayerData(ticket.Value());
            if (!data) {
                return data.GetError();
            }
            std::map<std::string, UserDataRecord> records;
            for (auto& [key, record] : data.Value()) {
                // The filter works on the player's data after it has been read. With Keys {"a",
                // "b"} and stored entries a and c, only a is returned; the absent b raises no
                // error.
                const bool wanted =
                    request.Keys.empty() ||
                    std::find(request.Keys.begin(), request.Keys.end(), key) != request.Keys.end();
                if (wanted) {
                    records.emplace(key,
                                    UserDataRecord{std::move(record.Value), record.LastUpdated});
                }
            }
            return GetUserDataResult{std::move(records)};
        },
        std::move(onSuccess), std::move(onError));
}

void EmbeddedBackendClient::UpdateUserData(const UpdateUserDataRequest& request,
                                           SuccessHandler<UpdateUserDataResult> onSuccess,
                                           ErrorHandler onError) {
    Run<UpdateUserDataResult>(
        "UpdateUserData",
        [request](const service::Backend& backend, State& state,
                  std::int64_t now) -> service::Result<UpdateUserDataResult> {
            auto ticket = TicketFor(backend, state, now);
            if (!ticket) {
                return ticket.GetError();
            }
            // Settings and removals travel in one back-end call, so a single result answers for
            // both.
            auto updated =
                backend.UpdatePlayerData(ticket.Value(), {request.Data, request.KeysToRemove});
            if (!updated) {
                return updated.GetError();
            }
            return UpdateUserDataResult{};
        },
        std::move(onSuccess), std::move(onError));
}

void EmbeddedBackendClient::UpdatePlayerStatistics(
    const UpdatePlayerStatisticsRequest& request,
    SuccessHandler<UpdatePlayerStatisticsResult> onSuccess, ErrorHandler onError) {
    Run<UpdatePlayerStatisticsResult>(
        "UpdatePlayerStatistics",
        [request](const service::Backend& backend, State& state,
                  std::int64_t now) -> service::Result<UpdatePlayerStatisticsResult> {
            auto ticket = TicketFor(backend, state, now);
            if (!ticket) {
                return ticket.GetError();
            }
            std::vector<service::StatisticUpdate> updates;
            for (const StatisticUpdate& update : request.Statistics) {
                updates.push_back({update.StatisticName, update.Value});
            }
            auto updated = backend.UpdateStatistics(ticket.Value(), updates);
            if (!updated) {
                return updated.GetError();
            }
            return UpdatePlayerStatisticsResult{};
        },
        std::move(onSuccess), std::move(onError));
}

void EmbeddedBackendClient::GetLeaderboard(const GetLeaderboardRequest& request,
                                           SuccessHandler<GetLeaderboardResult> onSuccess,
                                           ErrorHandler onError) {
    Run<GetLeaderboardResult>(
        "GetLeaderboard",
        [request](const service::Backend& backend, State& state,
                  std::int64_t now) -> service::Result<GetLeaderboardResult> {
            auto ticket = TicketFor(backend, state, now);
            if (!ticket) {
                return ticket.GetError();
            }
            auto top =
                backend.GetStatisticLeaderboard(ticket.Value(), request.StatisticName,
                                                request.StartPosition, request.MaxResultsCount);
            if (!top) {
                return top.GetError();
            }
            // Entries keep the service's order, Position and Rank; an empty page is a success with
            // an empty Leaderboard.
            GetLeaderboardResult result;
            for (const service::StatisticEntry& entry : top.Value()) {
                result.Leaderboard.push_back(
                    {entry.Position, entry.Rank, entry.PlayerId, entry.Value});
            }
            return result;
        },
        std::move(onSuccess), std::move(onError));
}

} // namespace game::platform
