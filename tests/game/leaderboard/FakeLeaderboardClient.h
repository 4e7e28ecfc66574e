#pragma once
// A leaderboard client that answers only when the test says so: it keeps every query and
// upload with its handlers, and counts identity resets.

#include "game/platform/LeaderboardClient.h"

#include <string>
#include <vector>

namespace leaderboard_test {

class FakeLeaderboardClient final : public game::platform::LeaderboardClient {
public:
    struct Query {
        game::platform::LeaderboardReference Board;
        game::platform::LeaderboardQuery Query;
        EntriesHandler OnLoaded;
        ErrorHandler OnError;
    };
    struct Upload {
        game::platform::LeaderboardReference Board;
        game::platform::LeaderboardUpload Entry;
        int Identity = 0; // how many resets came before it
        UploadHandler OnComplete;
        ErrorHandler OnError;
    };

    void GetEntries(const game::platform::LeaderboardReference& board,
                    const game::platform::LeaderboardQuery& query, EntriesHandler onLoaded,
                    ErrorHandler onError) override {
        Queries.push_back({board, query, std::move(onLoaded), std::move(onError)});
    }
    void UploadEntry(const game::platform::LeaderboardReference& board,
                     const game::platform::LeaderboardUpload& upload, UploadHandler onComplete,
                     ErrorHandler onError) override {
        Uploads.push_back({board, upload, Resets, std::move(onComplete), std::move(onError)});
    }
    void ResetPlayer() override { ++Resets; }

    // Answers the upload as the service would.
    void Accept(size_t upload, int rank) { Uploads.at(upload).OnComplete(true, {rank, 1000}); }
    void Refuse(size_t upload, const std::string& error) {
        Uploads.at(upload).OnComplete(false, {});
        Uploads.at(upload).OnError(error);
    }
    void Answer(size_t query, const std::vector<game::platform::LeaderboardEntry>& entries) {
        Queries.at(query).OnLoaded(entries);
    }
    void Fail(size_t query, const std::string& error) { Queries.at(query).OnError(error); }

    std::vector<Query> Queries;
    std::vector<Upload> Uploads;
    int Resets = 0;
};

} // namespace leaderboard_test
