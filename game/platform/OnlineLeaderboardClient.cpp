/*
 * Reads and uploads leaderboard entries by queueing each call as a job on one worker thread, which
 * does the HTTP request and hands the result back through a ticket taken when the call was made.
 * Jobs share one State with the transport, the outbox and the retry delay; because they run one at
 * a time on the worker, these need no lock. An upload that fails for a passing reason goes into
 * the outbox and is resent from there by a delayed job. The identity stays on the main thread, and
 * each job gets a copy of it.
 */
#include "game/platform/OnlineLeaderboardClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "game/platform/LeaderboardIdentity.h"
#include "game/platform/Outbox.h"
#include "service/Wire.h"

#include <future>

namespace game::platform {
namespace wire = service::wire;

namespace {

// Called in the lambda captures, so Expect() runs on the calling thread when the request is made,
// not when the worker reaches the job. The shared pointer keeps the job lambda copyable.
std::shared_ptr<engine::MainThreadQueue::Ticket> TakeTicket() {
    return std::make_shared<engine::MainThreadQueue::Ticket>(
        engine::MainThreadQueue::Instance().Expect());
}

// Stands in for an empty board name, so a message reads "Reading the board failed" and not
// "Reading  failed".
std::string BoardLabel(const std::string& name) {
    return name.empty() ? std::string("the board") : name;
}

} // namespace

// What the jobs work on. Once the constructor has posted the first job, only the worker touches
// it, apart from the destructor's Abort(). Each job holds a shared pointer to it, so it lives
// until the last of them is destroyed.
struct OnlineLeaderboardClient::State {
    explicit State(const Settings& settings)
        : Retry(settings.Retry), Transport({settings.Config.Endpoint, settings.Config.CaFile,
                                            settings.ConnectTimeout, settings.Timeout}),
          Box(settings.OutboxFile), Backoff(settings.Retry.Initial) {}

    RetryPolicy Retry;
    HttpTransport Transport;
    Outbox Box;
    // Not owned, and null until the client's constructor sets it. An owning pointer would make a
    // cycle, since queued jobs hold the State.
    ServiceWorker* Worker = nullptr;
    // The wait before the next scheduled resend, not the one already running.
    std::chrono::milliseconds Backoff;
    // True while a delayed resend is queued; it keeps several failures from starting several
    // timers.
    bool bRetryScheduled = false;

    const std::string& Endpoint() const { return Transport.Settings().Endpoint; }

    HttpReply Send(const PendingUpload& upload) {
        service::EntryUpload body;
        body.PlayerIdentity = upload.Identity;
        body.UserName = upload.UserName;
        body.Score = upload.Score;
        body.Extra = upload.Extra;
        return Transport.Send("POST", wire::EntriesPath(upload.BoardKey), {},
                              wire::WriteUpload(body));
    }

    void StoreOutbox() {
        if (const std::string error = Box.Store(); !error.empty()) {
            LogFromWorker(true, "[Leaderboard] The outbox was not written: " + error);
        }
    }

    // Queues one resend of the outbox and doubles the wait for the one after it. The state is
    // passed in as a shared pointer so that the delayed job can keep it alive.
    void ScheduleRetry(const std::shared_ptr<State>& self) {
        if (bRetryScheduled || !Worker) {
            return;
        }
        bRetryScheduled = true;
        const auto delay = Backoff;
        // With the default policy the waits are 2, 4, 8, 16, 32 and 64 s, then 120 s, as 128 is
        // cut to Longest.
        Backoff = std::min(Backoff * 2, Retry.Longest);
        Worker->PostAfter(delay, [self] {
            // Must be cleared before SendPending: if that fails again it calls ScheduleRetry,
            // which returns at once while the flag is set, and the retries would stop.
            self->bRetryScheduled = false;
            self->SendPending(self);
        });
    }

    // Sends the kept uploads in the order they were made; stops at the first failure that
    // is worth retrying and tries again later.
    void SendPending(const std::shared_ptr<State>& self) {
        bool bChanged = false;
        while (!Box.Uploads().empty()) {
            // A copy, because RemoveUpload erases this element from the list while still comparing
            // against the key and identity passed to it.
            const PendingUpload upload = Box.Uploads().front();
            const HttpReply reply = Send(upload);
            if (reply.Status != 200 && IsWorthRetrying(reply)) {
                ScheduleRetry(self);
                break;
            }
            // A final refusal is logged and then removed like a delivered upload; left at the
            // front, it would block those behind it for good.
            if (reply.Status != 200) {
                LogFromWorker(true, "[Leaderboard] A kept upload was refused and dropped: " +
                                        ReplyErrorText("Upload to " + BoardLabel(upload.BoardName),
                                                       reply, Endpoint()));
            }
            Box.RemoveUpload(upload.BoardKey, upload.Identity);
            bChanged = true;
        }
        // One write covers the whole run, including one cut short by a failure after some uploads
        // had gone. Until then the file still lists the delivered ones.
        if (bChanged) {
            StoreOutbox();
        }
        if (Box.Uploads().empty()) {
            Backoff = Retry.Initial;
        }
    }

    void AnsweredAgain(const std::shared_ptr<State>& self) {
        // After an answer the next failure starts from the short wait again, not from the doubled
        // one.
        Backoff = Retry.Initial;
        if (!bRetryScheduled && !Box.Uploads().empty()) {
            SendPending(self);
        }
    }
};

OnlineLeaderboardClient::OnlineLeaderboardClient(Settings settings)
    : _state(std::make_shared<State>(settings)), _identityFile(settings.IdentityFile),
      _worker(std::make_unique<ServiceWorker>()), _quitGrace(settings.QuitGrace) {
    // Has to come before the first Post below: a resend that fails looks for Worker, and without
    // it no retry is scheduled.
    _state->Worker = _worker.get();
    if (!_state->Box.Problem().empty()) {
        engine::Log::Error("[Leaderboard] " + _state->Box.Problem() + "; its uploads are lost");
    }
    LoadedIdentity loaded = LoadLeaderboardIdentity(_identityFile);
    if (!loaded.Problem.empty()) {
        engine::Log::Error("[Leaderboard] " + loaded.Problem + "; a new player identity is used");
    }
    _identity = std::move(loaded.Identity);
    // This save is queued ahead of the resend job below, so it is done before the network is
    // tried.
    if (loaded.bNeedsSaving) {
        SaveIdentity();
    }
    // Uploads kept by an earlier run go out as soon as the service answers.
    if (!_state->Box.IsEmpty()) {
        _worker->Post([state = _state] { state->SendPending(state); });
    }
}

// Posts an empty job behind everything already queued; when it runs, the earlier jobs are done. If
// that takes longer than the grace time, the transport is aborted so that ShutDown does not have
// to wait out a slow request: by default the grace is 3 s, while a request may take 15 s.
OnlineLeaderboardClient::~OnlineLeaderboardClient() {
    // Shared with the job, which may still be queued or running after the wait below has given up.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    if (_worker->Post([finished] { finished->set_value(); })) {
        if (done.wait_for(_quitGrace) != std::future_status::ready) {
            _state->Transport.Abort();
        }
    }
    _worker->ShutDown();
}

void OnlineLeaderboardClient::SaveIdentity() {
    // File and identity are copied, as a later ResetPlayer may change _identity on the main thread
    // while this job waits.
    _worker->Post([file = _identityFile, identity = _identity, ticket = TakeTicket()] {
        const std::string error = SaveLeaderboardIdentity(file, identity);
        // A save has no handler to run, so its ticket is completed with nothing, whether it worked
        // or not; a failure only reaches the log.
        ticket->Post(nullptr);
        if (!error.empty()) {
            LogFromWorker(true, "[Leaderboard] The player identity was not saved: " + error);
        }
    });
}

void OnlineLeaderboardClient::ResetPlayer() {
    // Only calls made from now on use the new identity. Queued jobs and kept uploads hold their
    // own copy of the old one and are still sent under it.
    _identity = NewLeaderboardIdentity();
    SaveIdentity();
}

void OnlineLeaderboardClient::GetEntries(const LeaderboardReference& board,
                                         const LeaderboardQuery& query, EntriesHandler onLoaded,
                                         ErrorHandler onError) {
    _worker->Post([state = _state, ticket = TakeTicket(), board, query, identity = _identity,
                   onLoaded, onError] {
        // Skip 20, Take 10 and TimePeriodDays 7 give "?skip=20&take=10&periodDays=7".
        const std::string path = wire::EntriesPath(board.PublicKey) +
                                 "?skip=" + std::to_string(query.Skip) +
                                 "&take=" + std::to_string(query.Take) +
                                 "&periodDays=" + std::to_string(query.TimePeriodDays);
        std::vector<std::string> headers;
        if (!identity.empty()) {
            headers.push_back(std::string(wire::IDENTITY_HEADER) + ": " + identity);
        }
        const HttpReply reply = state->Transport.Send("GET", path, headers, "");
        std::string problem;
        std::vector<LeaderboardEntry> entries;
        if (reply.Status != 200) {
            problem = ReplyErrorText("Reading " + BoardLabel(board.Name), reply, state->Endpoint());
        } else if (auto page = wire::ReadEntries(reply.Body); !page) {
            problem = "Reading " + BoardLabel(board.Name) +
                      " failed: the service's reply cannot be read: " + page.GetError().Message;
        } else {
            for (service::LeaderboardEntry& entry : page.Value()) {
                entries.push_back({std::move(entry.UserName), entry.Score, entry.UploadedAt,
                                   std::move(entry.Extra), entry.Rank, entry.IsMine});
            }
            // Reached only for a 200 with a readable page; other outcomes leave the retry delay as
            // it is.
            state->AnsweredAgain(state);
        }
        if (!problem.empty()) {
            ticket->Post([onError, problem] {
                if (onError) {
                    onError(problem);
                }
            });
            return;
        }
        ticket->Post([onLoaded, entries = std::move(entries)] {
            if (onLoaded) {
                onLoaded(entries);
            }
        });
    });
}

void OnlineLeaderboardClient::UploadEntry(const LeaderboardReference& board,
                                          const LeaderboardUpload& upload, UploadHandler onComplete,
                                          ErrorHandler onError) {
    // Filled by position, so the order must match PendingUpload's fields. The identity is fixed
    // here, at the time of the call.
    PendingUpload pending{board.PublicKey, board.Name,   _identity,
                          upload.UserName, upload.Score, upload.Extra};
    _worker->Post([state = _state, ticket = TakeTicket(), pending, onComplete, onError] {
        const HttpReply reply = state->Send(pending);
        std::string problem;
        UploadReceipt delivered;
        if (reply.Status == 200) {
            if (auto receipt = wire::ReadReceipt(reply.Body); receipt) {
                delivered = {receipt.Value().Rank, receipt.Value().UploadedAt};
            } else {
                // The service accepted the upload and only its receipt is unreadable, so the game
                // is told of a failure but nothing is kept for resending.
                problem =
                    "Upload to " + BoardLabel(pending.BoardName) +
                    " failed: the service's reply cannot be read: " + receipt.GetError().Message;
            }
            // Whatever was kept for this board and identity is older than what just went in.
            if (state->Box.RemoveUpload(pending.BoardKey, pending.Identity)) {
                state->StoreOutbox();
            }
            state->AnsweredAgain(state);
        } else {
            problem = ReplyErrorText("Upload to " + BoardLabel(pending.BoardName), reply,
                                     state->Endpoint());
            if (IsWorthRetrying(reply)) {
                // Stored on disk before the retry is scheduled, so the upload outlasts a quit
                // during the wait. A final refusal such as 413 skips this block and is only
                // reported.
                state->Box.AddUpload(pending);
                state->StoreOutbox();
                state->ScheduleRetry(state);
                problem += "; the upload is kept and sent when the service answers";
            }
        }
        if (!problem.empty()) {
            ticket->Post([onComplete, onError, problem] {
                if (onComplete) {
                    onComplete(false, UploadReceipt{});
                }
                if (onError) {
                    onError(problem);
                }
            });
            return;
        }
        ticket->Post([onComplete, delivered] {
            if (onComplete) {
                onComplete(true, delivered);
            }
        });
    });
}

} // namespace game::platform
