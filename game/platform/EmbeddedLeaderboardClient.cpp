/*
 * Reads and uploads leaderboard entries as jobs on the services' worker thread and delivers the
 * outcome on the main thread. The player identity is loaded or made in the constructor and copied
 * into each job, so the worker never touches the member. GetEntries and UploadEntry take a ticket,
 * call the service, then post one delivery through that ticket. A job holds no pointer to the
 * client, so it can finish after the client has gone.
 */
#include "game/platform/EmbeddedLeaderboardClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "game/platform/LeaderboardIdentity.h"
#include "game/platform/ServiceErrors.h"

namespace game::platform {

namespace {

// Called while the job is being built, not inside it, so the result is expected from the moment of
// the request.
std::shared_ptr<engine::MainThreadQueue::Ticket> TakeTicket() {
    return std::make_shared<engine::MainThreadQueue::Ticket>(
        engine::MainThreadQueue::Instance().Expect());
}

std::string BoardLabel(const LeaderboardReference& board) {
    return board.Name.empty() ? std::string("the board") : board.Name;
}

} // namespace

EmbeddedLeaderboardClient::EmbeddedLeaderboardClient(std::shared_ptr<EmbeddedServices> services,
                                                     std::filesystem::path identityFile)
    : _services(std::move(services)), _identityFile(std::move(identityFile)) {
    LoadedIdentity loaded = LoadLeaderboardIdentity(_identityFile);
    if (!loaded.Problem.empty()) {
        engine::Log::Error("[Leaderboard] " + loaded.Problem + "; a new player identity is used");
    }
    // Usable at once, before the write below has run and even if it fails; the game then goes on
    // with the identity in memory.
    _identity = std::move(loaded.Identity);
    if (loaded.bNeedsSaving) {
        SaveIdentity();
    }
}

void EmbeddedLeaderboardClient::SaveIdentity() {
    // The ticket lets fixed-frame runs wait for the write like for any other result.
    _services->Post([file = _identityFile, identity = _identity, ticket = TakeTicket()] {
        const std::string error = SaveLeaderboardIdentity(file, identity);
        // Completes the ticket with nothing to run, whether or not the write worked, so a failed
        // write does not keep a waiting run.
        ticket->Post(nullptr);
        if (!error.empty()) {
            engine::MainThreadQueue::Instance().Post([error] {
                engine::Log::Error("[Leaderboard] The player identity was not saved: " + error);
            });
        }
    });
}

// Calls posted earlier keep the old identity they copied; later ones use the new one without
// waiting for the file.
void EmbeddedLeaderboardClient::ResetPlayer() {
    _identity = NewLeaderboardIdentity();
    SaveIdentity();
}

void EmbeddedLeaderboardClient::GetEntries(const LeaderboardReference& board,
                                           const LeaderboardQuery& query, EntriesHandler onLoaded,
                                           ErrorHandler onError) {
    EmbeddedServices* services = _services.get();
    _services->Post([services, ticket = TakeTicket(), board, query, identity = _identity, onLoaded,
                     onError] {
        auto leaderboards = services->GetLeaderboards();
        // If the store did not open, the reason is turned into a failed page, so both kinds of
        // failure leave by the same branch.
        auto page =
            leaderboards
                ? leaderboards.Value()->GetEntries(
                      {board.PublicKey, identity, query.Skip, query.Take, query.TimePeriodDays})
                : service::Result<std::vector<service::LeaderboardEntry>>(leaderboards.GetError());
        if (!page) {
            ticket->Post([onError, text = LeaderboardErrorText("Reading " + BoardLabel(board),
                                                               page.GetError())] {
                if (onError) {
                    onError(text);
                }
            });
            return;
        }
        // Converted to the client's own entry type on the worker; the strings can be moved because
        // page is not used afterwards.
        std::vector<LeaderboardEntry> entries;
        for (service::LeaderboardEntry& entry : page.Value()) {
            entries.push_back({std::move(entry.UserName), entry.Score, entry.UploadedAt,
                               std::move(entry.Extra), entry.Rank, entry.IsMine});
        }
        ticket->Post([onLoaded, entries = std::move(entries)] {
            if (onLoaded) {
                onLoaded(entries);
            }
        });
    });
}

void EmbeddedLeaderboardClient::UploadEntry(const LeaderboardReference& board,
                                            const LeaderboardUpload& upload,
                                            UploadHandler onComplete, ErrorHandler onError) {
    EmbeddedServices* services = _services.get();
    _services->Post([services, ticket = TakeTicket(), board, upload, identity = _identity,
                     onComplete, onError] {
        auto leaderboards = services->GetLeaderboards();
        auto receipt =
            leaderboards ? leaderboards.Value()->Upload({board.PublicKey, identity, upload.UserName,
                                                         upload.Score, upload.Extra})
                         : service::Result<service::UploadReceipt>(leaderboards.GetError());
        if (!receipt) {
            // On failure both handlers run: onComplete first, with false and an empty receipt,
            // then onError with the text. A caller that passes both must expect two calls for one
            // upload.
            ticket->Post([onComplete, onError,
                          text = LeaderboardErrorText("Upload to " + BoardLabel(board),
                                                      receipt.GetError())] {
                if (onComplete) {
                    onComplete(false, UploadReceipt{});
                }
                if (onError) {
                    onError(text);
                }
            });
            return;
        }
        const UploadReceipt delivered{receipt.Value().Rank, receipt.Value().UploadedAt};
        ticket->Post([onComplete, delivered] {
            if (onComplete) {
                onComplete(true, delivered);
            }
        });
    });
}

} // namespace game::platform
