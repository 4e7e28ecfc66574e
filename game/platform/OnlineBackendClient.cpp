/*
 * Turns each client call into a job for one worker, which sends it over HTTPS and hands the value
 * or the error back through a main-thread queue ticket. The jobs share one State without a lock,
 * because they touch it on the worker alone. A login request has to come first: it records who the
 * player is, and later jobs use that to get or renew the session ticket themselves. Writes that
 * fail in a way worth retrying are stored in the outbox under the player's hash and sent again by
 * a timed retry, a login, a data read or a later call that succeeds.
 */
#include "game/platform/OnlineBackendClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "game/platform/Outbox.h"
#include "service/Crypto.h"
#include "service/Wire.h"

#include <algorithm>
#include <future>
#include <variant>

namespace game::platform {
namespace wire = service::wire;

namespace {

// What a job returns: Run looks at which alternative is held to choose between the success and the
// error handler.
template <class Value>
using Outcome = std::variant<Value, BackendError>;

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Everything the jobs work on. Each posted job holds a shared pointer to it, so it outlives the
// client object if a job does. After construction the client's own thread reaches into it just to
// abort the transport, which is an atomic flag.
struct OnlineBackendClient::State {
    explicit State(const Settings& settings)
        : Config(settings.Config), Retry(settings.Retry),
          Transport({settings.Config.Endpoint, settings.Config.CaFile, settings.ConnectTimeout,
                     settings.Timeout}),
          Box(settings.OutboxFile), Backoff(settings.Retry.Initial) {}

    BackendConfig Config;
    RetryPolicy Retry;
    HttpTransport Transport;
    Outbox Box;
    // Not owned. The constructor sets it once the worker exists; while it is null, ScheduleRetry
    // does nothing.
    ServiceWorker* Worker = nullptr;
    // The login asked for; kept in memory only.
    bool bLoginWanted = false;
    // Remembered together with bCreateAccount so that LogIn can be repeated later without the
    // caller.
    std::string CustomId;
    std::string PlayerHash; // SHA-256 of the custom id: whose pending writes are whose
    bool bCreateAccount = false;
    // Empty means that Call must log in before it sends anything.
    std::string Ticket;
    std::string LastPlayerId;
    bool bLastNewlyCreated = false;
    // The wait before the next retry; it doubles with each scheduled retry and returns to
    // Retry.Initial after a success.
    std::chrono::milliseconds Backoff;
    // True from posting a retry until it starts, which keeps at most one waiting at a time.
    bool bRetryScheduled = false;

    const std::string& Endpoint() const { return Transport.Settings().Endpoint; }

    void StoreOutbox() {
        // A failed write is logged and goes no further: the pending values are still in memory,
        // and the next change stores them again.
        if (const std::string error = Box.Store(); !error.empty()) {
            LogFromWorker(true, "[Backend] The outbox was not written: " + error);
        }
    }

    HttpReply Send(std::string_view method, const std::string& path, const std::string& body,
                   bool bWithTicket) {
        std::vector<std::string> headers;
        if (bWithTicket) {
            headers.push_back("Authorization: Bearer " + Ticket);
        }
        return Transport.Send(method, path, headers, body);
    }

    // Logs in with the wanted custom id; the failing reply, or nullopt on success.
    std::optional<HttpReply> LogIn() {
        HttpReply reply = Send("POST", wire::LOGIN_PATH,
                               wire::WriteLogin({Config.TitleId, CustomId, bCreateAccount}), false);
        if (reply.Status != 200) {
            return reply;
        }
        auto login = wire::ReadLoginResult(reply.Body);
        if (!login) {
            // Still status 200, but no login: the caller reports it as an unreadable reply.
            reply.Problem = login.GetError().Message;
            return reply;
        }
        // These three change together, and only after a login reply was read in full; a failed
        // login leaves the earlier values as they were.
        Ticket = login.Value().SessionTicket;
        LastPlayerId = login.Value().PlayerId;
        bLastNewlyCreated = login.Value().bNewlyCreated;
        return std::nullopt;
    }

    // A login that failed, as the reply of the call that needed it.
    static HttpReply AsCallFailure(HttpReply failed) {
        // Callers take status 200 as the answer to their own request. Passing an unreadable login
        // reply on unchanged would make them parse it as player data or count a write as done, so
        // it becomes a 502 with an error body.
        if (failed.Status == 200) {
            failed.Status = 502;
            failed.Body = wire::ErrorBody("invalid_reply",
                                          "the login reply cannot be read: " + failed.Problem);
        }
        return failed;
    }

    // A call for the logged-in player: logs in first when there is no ticket (a first login
    // that got no answer), and once more when the service refuses the ticket (expired, or
    // the server's store was replaced). The service's own clock decides expiry, so a
    // device whose clock is wrong still works.
    HttpReply Call(std::string_view method, const std::string& path, const std::string& body) {
        // Answered here without touching the network, in the same form as a refusal by the
        // service, so callers need no separate path for it.
        if (!bLoginWanted) {
            HttpReply refused;
            refused.Status = 401;
            refused.Body =
                wire::ErrorBody("unauthorized", "the client is not logged in; log in first");
            return refused;
        }
        if (Ticket.empty()) {
            if (std::optional<HttpReply> failed = LogIn()) {
                return AsCallFailure(*failed);
            }
        }
        HttpReply reply = Send(method, path, body, true);
        // One new login and one repeat at most. A second 401 goes back to the caller, so a service
        // that keeps refusing cannot hold the worker in a loop.
        if (reply.Status == 401) {
            if (std::optional<HttpReply> failed = LogIn()) {
                return AsCallFailure(*failed);
            }
            reply = Send(method, path, body, true);
        }
        return reply;
    }

    // Called after a request succeeded. The wait starts small again, and kept writes go out now
    // unless a retry is already posted, which will send them itself. The shared pointer is passed
    // along because a retry scheduled from here must keep the state alive.
    void AnsweredAgain(const std::shared_ptr<State>& self) {
        Backoff = Retry.Initial;
        if (!bRetryScheduled && HasPending()) {
            SendPending(self);
        }
    }

    bool HasPending() {
        // Uses find, since indexing would add an empty entry for a player who has nothing pending.
        const auto found = Box.Saves().find(PlayerHash);
        return bLoginWanted && found != Box.Saves().end() && !found->second.IsEmpty();
    }

    // Posts one delayed SendPending and lengthens the next wait. With Initial at 1 s and Longest
    // at 5 s, failures in a row wait 1, 2, 4, 5 and 5 s.
    void ScheduleRetry(const std::shared_ptr<State>& self) {
        if (bRetryScheduled || !Worker) {
            return;
        }
        bRetryScheduled = true;
        // Copied before the doubling, so the first retry waits Initial and not twice that.
        const auto delay = Backoff;
        Backoff = std::min(Backoff * 2, Retry.Longest);
        Worker->PostAfter(delay, [self] {
            // Cleared before sending, otherwise a failure in SendPending could not schedule the
            // next retry.
            self->bRetryScheduled = false;
            self->SendPending(self);
        });
    }

    // Sends this player's pending writes; on a failure worth retrying, tries again later.
    void SendPending(const std::shared_ptr<State>& self) {
        auto found = Box.Saves().find(PlayerHash);
        if (!bLoginWanted || found == Box.Saves().end() || found->second.IsEmpty()) {
            return;
        }
        // A copy, because the loops below walk it while erasing the same keys from the box.
        PendingSave sending = found->second;
        bool bChanged = false;
        bool bFailed = false;
        if (!sending.Data.empty()) {
            service::DataUpdate update;
            for (const auto& [key, value] : sending.Data) {
                // An empty optional stands for a removal: coins = "5" and skin = nothing become
                // one entry for coins and one key to remove, skin.
                if (value) {
                    update.Entries[key] = *value;
                } else {
                    update.KeysToRemove.push_back(key);
                }
            }
            HttpReply reply = Call("POST", wire::DATA_PATH, wire::WriteDataUpdate(update));
            // A refusal that is not worth retrying ends the matter just as success does. Kept in
            // the box, it would be sent and refused again on every pass and would hold back the
            // statistics below.
            if (reply.Status == 200 || !IsWorthRetrying(reply)) {
                if (reply.Status != 200) {
                    LogFromWorker(
                        true,
                        "[Backend] A kept save was refused and dropped: " +
                            ReplyError("UpdateUserData", reply, Endpoint()).GenerateErrorReport());
                }
                for (const auto& [key, value] : sending.Data) {
                    auto& pending = Box.Saves()[PlayerHash].Data;
                    // Erases an entry only if it still holds the value that was sent; a different
                    // value under the same key stays pending.
                    if (auto it = pending.find(key); it != pending.end() && it->second == value) {
                        pending.erase(it);
                    }
                }
                bChanged = true;
            } else {
                bFailed = true;
            }
        }
        // Skipped when the data part failed: the statistics stay in the box and go out with the
        // retry.
        if (!bFailed && !sending.Statistics.empty()) {
            std::vector<service::StatisticUpdate> updates;
            for (const auto& [name, value] : sending.Statistics) {
                updates.push_back({name, value});
            }
            HttpReply reply =
                Call("POST", wire::STATISTICS_PATH, wire::WriteStatisticsUpdate(updates));
            // Same rule as for the data: sent or finally refused entries leave the box, the others
            // wait.
            if (reply.Status == 200 || !IsWorthRetrying(reply)) {
                auto& pending = Box.Saves()[PlayerHash].Statistics;
                for (const auto& [name, value] : sending.Statistics) {
                    if (auto it = pending.find(name); it != pending.end() && it->second == value) {
                        pending.erase(it);
                    }
                }
                bChanged = true;
            } else {
                bFailed = true;
            }
        }
        // One store covers both parts, and it also runs when the data went through but the
        // statistics failed, so the file does not keep what was already delivered.
        if (bChanged) {
            StoreOutbox();
        }
        // The backoff is reset only when nothing failed; after a failure ScheduleRetry continues
        // from the longer wait.
        if (bFailed) {
            ScheduleRetry(self);
        } else {
            Backoff = Retry.Initial;
        }
    }

    // Keeps what failed, newest values winning.
    void Keep(const UpdateUserDataRequest& request) {
        // Indexing creates the player's entry on the first kept write. Values merge by key, so
        // pending keys that this request does not mention stay.
        PendingSave& pending = Box.Saves()[PlayerHash];
        for (const auto& [key, value] : request.Data) {
            pending.Data[key] = value;
        }
        // Removals come after the values, so a key present in both lists ends up as a removal.
        for (const std::string& key : request.KeysToRemove) {
            pending.Data[key] = std::nullopt;
        }
        StoreOutbox();
    }
    // Keeps one value per statistic: a later update of the same name, in this request or another,
    // overwrites the earlier one.
    void Keep(const UpdatePlayerStatisticsRequest& request) {
        PendingSave& pending = Box.Saves()[PlayerHash];
        for (const StatisticUpdate& update : request.Statistics) {
            pending.Statistics[update.StatisticName] = update.Value;
        }
        StoreOutbox();
    }
    // A newer write went through: older pending values of the same keys are not sent.
    void Superseded(const UpdateUserDataRequest& request) {
        // Example: coins = "10" is pending and a newer write of "12" succeeds. Without the erase,
        // the next SendPending would put 10 back over 12.
        auto found = Box.Saves().find(PlayerHash);
        if (found == Box.Saves().end()) {
            return;
        }
        bool bChanged = false;
        for (const auto& [key, value] : request.Data) {
            // The erase is on the right of |=, which does not short-circuit, so it runs for every
            // key even once a change was found.
            bChanged |= found->second.Data.erase(key) > 0;
        }
        for (const std::string& key : request.KeysToRemove) {
            bChanged |= found->second.Data.erase(key) > 0;
        }
        if (bChanged) {
            StoreOutbox();
        }
    }
    void Superseded(const UpdatePlayerStatisticsRequest& request) {
        auto found = Box.Saves().find(PlayerHash);
        if (found == Box.Saves().end()) {
            return;
        }
        bool bChanged = false;
        for (const StatisticUpdate& update : request.Statistics) {
            // The return value of erase is the number of entries removed, 0 or 1 here, so the file
            // is rewritten only if something was pending.
            bChanged |= found->second.Statistics.erase(update.StatisticName) > 0;
        }
        if (bChanged) {
            StoreOutbox();
        }
    }
};

OnlineBackendClient::OnlineBackendClient(Settings settings)
    : _state(std::make_shared<State>(settings)), _bLoggedIn(std::make_shared<bool>(false)),
      _worker(std::make_unique<ServiceWorker>()) {
    // Set before any job can be posted, so the worker never sees this pointer change.
    _state->Worker = _worker.get();
    if (!_state->Box.Problem().empty()) {
        engine::Log::Error("[Backend] " + _state->Box.Problem() + "; its writes are lost");
    }
    _quitGrace = settings.QuitGrace;
}

OnlineBackendClient::~OnlineBackendClient() {
    // What was asked for is still sent if the network answers in time; whatever is left
    // fails at once and stays in the outbox for the next run.
    auto finished = std::make_shared<std::promise<void>>();
    // The job posted next does nothing but fulfil this promise, which tells the destructor that
    // the worker has got that far. The promise is shared with the job because the wait may end
    // before the job runs.
    std::future<void> done = finished->get_future();
    if (_worker->Post([finished] { finished->set_value(); })) {
        // Waits at most _quitGrace. After that Abort ends the request under way and stops new
        // ones, so the shutdown below is not held up by network timeouts.
        if (done.wait_for(_quitGrace) != std::future_status::ready) {
            _state->Transport.Abort();
        }
    }
    _worker->ShutDown();
}

bool OnlineBackendClient::IsClientLoggedIn() const {
    // Reads a flag that the login's success handler sets, so it turns true when that result is
    // delivered and not when the worker receives it. Nothing here sets it back to false.
    return *_bLoggedIn;
}

// The path every call takes: `work` runs on the worker with the shared state and returns an
// Outcome, then the matching handler is posted to the main thread. `work` must capture its request
// by value, since the caller's reference may be gone by the time it runs. Either handler may be
// empty.
template <class Value, class Work>
void OnlineBackendClient::Run(Work work, SuccessHandler<Value> onSuccess, ErrorHandler onError) {
    // Taken on the calling thread before the job is posted, and shared because the job's closure
    // has to be copyable.
    auto ticket = std::make_shared<engine::MainThreadQueue::Ticket>(
        engine::MainThreadQueue::Instance().Expect());
    // Dropped when shutting down: the ticket then counts as done and nothing is delivered.
    _worker->Post([state = _state, ticket, work, onSuccess, onError] {
        Outcome<Value> outcome = work(state);
        if (auto* value = std::get_if<Value>(&outcome)) {
            ticket->Post([onSuccess, value = std::move(*value)] {
                if (onSuccess) {
                    onSuccess(value);
                }
            });
        } else {
            ticket->Post([onError, error = std::get<BackendError>(std::move(outcome))] {
                if (onError) {
                    onError(error);
                }
            });
        }
    });
}

void OnlineBackendClient::LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                            SuccessHandler<LoginResult> onSuccess,
                                            ErrorHandler onError) {
    // Wraps the caller's handler so that the flag is set first; a handler that asks
    // IsClientLoggedIn already gets true. It captures the shared flag and not the client, so it
    // does not depend on the client still existing.
    auto delivered = [loggedIn = _bLoggedIn, onSuccess](const LoginResult& result) {
        *loggedIn = true;
        if (onSuccess) {
            onSuccess(result);
        }
    };
    Run<LoginResult>(
        [request](const std::shared_ptr<State>& state) -> Outcome<LoginResult> {
            // Recorded before the attempt, so that after a failed login later calls and retries
            // can log in on their own.
            state->bLoginWanted = true;
            state->CustomId = request.CustomId;
            state->PlayerHash = service::Sha256Hex(request.CustomId);
            state->bCreateAccount = request.bCreateAccount;
            // Without this, calls after a failed login would still carry the ticket of the player
            // before.
            state->Ticket.clear();
            if (std::optional<HttpReply> failed = state->LogIn()) {
                // A retry is scheduled only if this player has something pending; its SendPending
                // then logs in through Call.
                if (IsWorthRetrying(*failed) && state->HasPending()) {
                    state->ScheduleRetry(state);
                }
                // Status 200 from a failed LogIn means the reply could not be read, so it gets the
                // error for unreadable replies and not the one for refusals.
                if (failed->Status == 200) {
                    return UnreadableReply("LoginWithCustomId", *failed, failed->Problem);
                }
                return ReplyError("LoginWithCustomId", *failed, state->Endpoint());
            }
            // Writes kept from before (this run or an earlier one) go first, so the data
            // read next already holds them.
            state->SendPending(state);
            return LoginResult{state->LastPlayerId, state->bLastNewlyCreated};
        },
        SuccessHandler<LoginResult>(delivered), std::move(onError));
}

void OnlineBackendClient::GetUserData(const GetUserDataRequest& request,
                                      SuccessHandler<GetUserDataResult> onSuccess,
                                      ErrorHandler onError) {
    Run<GetUserDataResult>(
        [request](const std::shared_ptr<State>& state) -> Outcome<GetUserDataResult> {
            // Sent ahead of the read so that the reply already includes these writes; what could
            // not be sent is laid over the reply below.
            state->SendPending(state);
            HttpReply reply = state->Call("GET", wire::DATA_PATH, "");
            if (reply.Status != 200) {
                return ReplyError("GetUserData", reply, state->Endpoint());
            }
            auto data = wire::ReadPlayerData(reply.Body);
            if (!data) {
                return UnreadableReply("GetUserData", reply, data.GetError().Message);
            }
            std::map<std::string, UserDataRecord> records;
            for (auto& [key, record] : data.Value()) {
                records.emplace(key, UserDataRecord{std::move(record.Value), record.LastUpdated});
            }
            // What is still on its way counts as written.
            if (auto pending = state->Box.Saves().find(state->PlayerHash);
                pending != state->Box.Saves().end()) {
                // Example: the service returns coins = "5" and skin = "red" while coins = "7" and
                // the removal of skin are pending. The caller gets coins = "7", stamped with the
                // device's present time, and no skin.
                for (const auto& [key, value] : pending->second.Data) {
                    if (value) {
                        records[key] = UserDataRecord{*value, NowSeconds()};
                    } else {
                        records.erase(key);
                    }
                }
            }
            // Filtering comes after the overlay, so pending keys that were not asked for are
            // dropped too. An empty key list returns every record.
            if (!request.Keys.empty()) {
                std::erase_if(records, [&](const auto& record) {
                    return std::find(request.Keys.begin(), request.Keys.end(), record.first) ==
                           request.Keys.end();
                });
            }
            return GetUserDataResult{std::move(records)};
        },
        std::move(onSuccess), std::move(onError));
}

void OnlineBackendClient::UpdateUserData(const UpdateUserDataRequest& request,
                                         SuccessHandler<UpdateUserDataResult> onSuccess,
                                         ErrorHandler onError) {
    Run<UpdateUserDataResult>(
        [request](const std::shared_ptr<State>& state) -> Outcome<UpdateUserDataResult> {
            const HttpReply reply =
                state->Call("POST", wire::DATA_PATH,
                            wire::WriteDataUpdate({request.Data, request.KeysToRemove}));
            if (reply.Status == 200) {
                // Must come before AnsweredAgain, which may send the outbox at once: an older
                // pending value of the same key would then overwrite the one just written.
                state->Superseded(request);
                state->AnsweredAgain(state);
                return UpdateUserDataResult{};
            }
            BackendError error = ReplyError("UpdateUserData", reply, state->Endpoint());
            // Before any login PlayerHash is empty, so a write kept then would belong to no
            // player. A kept write is still reported through onError, with the note added below.
            if (state->bLoginWanted && IsWorthRetrying(reply)) {
                state->Keep(request);
                state->ScheduleRetry(state);
                error.ErrorMessage += "; the data is kept and sent when the service answers";
            }
            return error;
        },
        std::move(onSuccess), std::move(onError));
}

void OnlineBackendClient::UpdatePlayerStatistics(
    const UpdatePlayerStatisticsRequest& request,
    SuccessHandler<UpdatePlayerStatisticsResult> onSuccess, ErrorHandler onError) {
    Run<UpdatePlayerStatisticsResult>(
        [request](const std::shared_ptr<State>& state) -> Outcome<UpdatePlayerStatisticsResult> {
            std::vector<service::StatisticUpdate> updates;
            for (const StatisticUpdate& update : request.Statistics) {
                updates.push_back({update.StatisticName, update.Value});
            }
            const HttpReply reply =
                state->Call("POST", wire::STATISTICS_PATH, wire::WriteStatisticsUpdate(updates));
            if (reply.Status == 200) {
                // The same order as for user data: drop the outdated values first, then let the
                // rest of the outbox go.
                state->Superseded(request);
                state->AnsweredAgain(state);
                return UpdatePlayerStatisticsResult{};
            }
            BackendError error = ReplyError("UpdatePlayerStatistics", reply, state->Endpoint());
            if (state->bLoginWanted && IsWorthRetrying(reply)) {
                // Stored before the retry is scheduled, so the retry finds the values, and so does
                // the next run if the program ends first.
                state->Keep(request);
                state->ScheduleRetry(state);
                error.ErrorMessage += "; the statistics are kept and sent when the service answers";
            }
            return error;
        },
        std::move(onSuccess), std::move(onError));
}

void OnlineBackendClient::GetLeaderboard(const GetLeaderboardRequest& request,
                                         SuccessHandler<GetLeaderboardResult> onSuccess,
                                         ErrorHandler onError) {
    Run<GetLeaderboardResult>(
        [request](const std::shared_ptr<State>& state) -> Outcome<GetLeaderboardResult> {
            // The name is escaped because it may hold characters with a meaning in a URL: "High
            // Score" from 0 with 10 results gives "?statistic=High%20Score&start=0&max=10".
            const std::string path = std::string(wire::STATISTIC_LEADERBOARD_PATH) +
                                     "?statistic=" + EscapeQueryValue(request.StatisticName) +
                                     "&start=" + std::to_string(request.StartPosition) +
                                     "&max=" + std::to_string(request.MaxResultsCount);
            const HttpReply reply = state->Call("GET", path, "");
            if (reply.Status != 200) {
                return ReplyError("GetLeaderboard", reply, state->Endpoint());
            }
            auto entries = wire::ReadStatisticEntries(reply.Body);
            if (!entries) {
                return UnreadableReply("GetLeaderboard", reply, entries.GetError().Message);
            }
            GetLeaderboardResult result;
            for (const service::StatisticEntry& entry : entries.Value()) {
                result.Leaderboard.push_back(
                    {entry.Position, entry.Rank, entry.PlayerId, entry.Value});
            }
            // A successful read also shows that the service is answering, so kept writes are sent
            // now and need not wait for a timer.
            state->AnsweredAgain(state);
            return result;
        },
        std::move(onSuccess), std::move(onError));
}

} // namespace game::platform
