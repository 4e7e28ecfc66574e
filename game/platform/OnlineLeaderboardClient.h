#pragma once
// The leaderboard client that talks to candy-ambush-server over HTTPS. Calls run on the
// client's own worker thread in the order asked; handlers come back through the engine's
// MainThreadQueue at the same point of the frame as the embedded client's. The local
// player identity is kept as the embedded client keeps it (leaderboard-player.json); it
// travels only in request bodies and headers.
//
// An upload that gets no answer, a timeout, a 5xx or a 429 is reported as the game expects
// (onComplete(false), then onError) and kept in the outbox (leaderboard-outbox.json), then
// sent again with backoff, at once when the service answers another call, and after a
// restart. It is kept with the identity it was made under, so a resent upload replaces its
// own entry and never makes a second one; a later upload of the same board and identity
// replaces the pending one.

#include "game/platform/LeaderboardClient.h"
#include "game/platform/OnlineCall.h"
#include "game/platform/ServiceConfig.h"
#include "game/platform/ServiceWorker.h"

#include <filesystem>
#include <memory>
#include <string>

namespace game::platform {

class OnlineLeaderboardClient final : public LeaderboardClient {
public:
    struct Settings {
        LeaderboardConfig Config;
        std::filesystem::path IdentityFile;
        std::filesystem::path OutboxFile;
        RetryPolicy Retry;
        std::chrono::milliseconds ConnectTimeout{5000};
        std::chrono::milliseconds Timeout{15000};
        std::chrono::milliseconds QuitGrace{3000};
    };

    explicit OnlineLeaderboardClient(Settings settings);
    ~OnlineLeaderboardClient() override;

    void GetEntries(const LeaderboardReference& board, const LeaderboardQuery& query,
                    EntriesHandler onLoaded, ErrorHandler onError) override;
    void UploadEntry(const LeaderboardReference& board, const LeaderboardUpload& upload,
                     UploadHandler onComplete, ErrorHandler onError) override;
    void ResetPlayer() override;

    const std::string& PlayerIdentity() const { return _identity; }

    struct State;

private:
    void SaveIdentity();

    std::shared_ptr<State> _state;
    std::filesystem::path _identityFile;
    std::string _identity; // main thread
    std::unique_ptr<ServiceWorker> _worker;
    std::chrono::milliseconds _quitGrace;
};

} // namespace game::platform
