#pragma once
// The leaderboard client that runs the leaderboard service in this process
// (EmbeddedServices): calls go to the services' worker thread, results come back through
// the engine's MainThreadQueue. The local player identity lives in its own file in the
// data folder; each call uses the identity current when it was asked for.

#include "game/platform/EmbeddedServices.h"
#include "game/platform/LeaderboardClient.h"

#include <filesystem>
#include <memory>
#include <string>

namespace game::platform {

class EmbeddedLeaderboardClient final : public LeaderboardClient {
public:
    // Reads (or makes) the identity in identityFile; a damaged file is reported to the
    // engine's log and moved aside.
    EmbeddedLeaderboardClient(std::shared_ptr<EmbeddedServices> services,
                              std::filesystem::path identityFile);

    void GetEntries(const LeaderboardReference& board, const LeaderboardQuery& query,
                    EntriesHandler onLoaded, ErrorHandler onError) override;
    void UploadEntry(const LeaderboardReference& board, const LeaderboardUpload& upload,
                     UploadHandler onComplete, ErrorHandler onError) override;
    void ResetPlayer() override;

    const std::string& PlayerIdentity() const { return _identity; }

private:
    // Writes the identity on the worker thread, after the calls asked for before.
    void SaveIdentity();

    std::shared_ptr<EmbeddedServices> _services;
    std::filesystem::path _identityFile;
    std::string _identity; // main thread
};

} // namespace game::platform
