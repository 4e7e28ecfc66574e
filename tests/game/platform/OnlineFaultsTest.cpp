// The game's network clients when the service goes away: frames go on, the handlers see
// the first failure as the game expects, and what was earned is kept in the outboxes and
// sent when the server answers again, in the same run or the next one, without ever making
// a second leaderboard entry.

#include "game/platform/HttpTransport.h"
#include "game/platform/OnlineBackendClient.h"
#include "game/platform/OnlineLeaderboardClient.h"
#include "game/platform/Outbox.h"
#include "service/Wire.h"
#include "support/EngineFixture.h"
#include "support/Eventually.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

#include "engine/core/MainThreadQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace game::platform;
using ::testing::HasSubstr;
namespace wire = service::wire;

namespace {

const LeaderboardReference BOARD{"CollectedCandyLB_Mobile", testing_support::TEST_BOARD_KEY};
const std::string PROGRESS = R"({"Archievements":[{"eID":3,"CurrentProgress":140}]})";

class OnlineFaultsTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        _server = std::make_unique<testing_support::TestServer>(
            testing_support::TestServer::Settings("sqlite:" + (_folder / "s.sqlite3").string()));
        StartClients();
    }
    void TearDown() override {
        StopClients();
        _server.reset();
        EngineFixture::TearDown();
    }

    // A run of the game: its two clients on the data folder.
    void StartClients() {
        const RetryPolicy quick{std::chrono::milliseconds(40), std::chrono::milliseconds(200)};
        OnlineBackendClient::Settings backend;
        backend.Config.Endpoint = _server->Endpoint();
        backend.OutboxFile = _folder / BACKEND_OUTBOX_FILE;
        backend.Retry = quick;
        backend.QuitGrace = std::chrono::milliseconds(200);
        _backend = std::make_unique<OnlineBackendClient>(backend);
        OnlineLeaderboardClient::Settings boards;
        boards.Config.Endpoint = _server->Endpoint();
        boards.IdentityFile = _folder / "leaderboard-player.json";
        boards.OutboxFile = _folder / LEADERBOARD_OUTBOX_FILE;
        boards.Retry = quick;
        boards.QuitGrace = std::chrono::milliseconds(200);
        _boards = std::make_unique<OnlineLeaderboardClient>(boards);
    }
    void StopClients() {
        _backend.reset();
        _boards.reset();
    }

    void LogIn() {
        bool bLoggedIn = false;
        _backend->LoginWithCustomId(
            {"outage-device", true}, [&](const LoginResult&) { bLoggedIn = true; },
            [](const BackendError& error) { ADD_FAILURE() << error.GenerateErrorReport(); });
        Step();
        ASSERT_TRUE(bLoggedIn);
    }

    // The end of a round: the progress saved and the score uploaded, with what each one's
    // handlers saw (the two clients answer on threads of their own, in either order).
    struct RoundEnd {
        std::string Save;
        std::vector<std::string> Upload;
    };
    RoundEnd EndRound(int score) {
        RoundEnd seen;
        _backend->UpdateUserData(
            {{{"Archievement", PROGRESS}}, {}},
            [&](const UpdateUserDataResult&) { seen.Save = "saved"; },
            [&](const BackendError& error) {
                seen.Save = "error: " + error.GenerateErrorReport();
            });
        _boards->UploadEntry(
            BOARD, {"Pumpkin", score, "tag"},
            [&](bool bSuccess, const UploadReceipt&) {
                seen.Upload.push_back(bSuccess ? "uploaded" : "upload failed");
            },
            [&](const std::string& error) { seen.Upload.push_back("error: " + error); });
        Step();
        return seen;
    }

    // What the server holds now, as another device would read it.
    std::string ServerProgress() {
        HttpTransport client({_server->Endpoint(), ""});
        auto login = wire::ReadLoginResult(
            client
                .Send("POST", wire::LOGIN_PATH, {},
                      wire::WriteLogin({"CandyAmbush", "outage-device", false}))
                .Body);
        if (!login) {
            return "(no account)";
        }
        auto data = wire::ReadPlayerData(
            client
                .Send("GET", wire::DATA_PATH,
                      {"Authorization: Bearer " + login.Value().SessionTicket}, "")
                .Body);
        if (!data || data.Value().count("Archievement") == 0) {
            return "(nothing saved)";
        }
        return data.Value().at("Archievement").Value;
    }
    std::vector<std::pair<std::string, int>> ServerEntries() {
        HttpTransport client({_server->Endpoint(), ""});
        auto entries = wire::ReadEntries(
            client.Send("GET", wire::EntriesPath(BOARD.PublicKey) + "?take=100", {}, "").Body);
        std::vector<std::pair<std::string, int>> out;
        if (entries) {
            for (const auto& entry : entries.Value()) {
                out.push_back({entry.UserName, entry.Score});
            }
        }
        return out;
    }

    // Real time passes (the retries run on the clients' threads) until the condition holds.
    static bool Eventually(const std::function<bool()>& condition) {
        return testing_support::Eventually(condition);
    }

    bool OutboxesAreEmpty() const {
        return !std::filesystem::exists(_folder / BACKEND_OUTBOX_FILE) &&
               !std::filesystem::exists(_folder / LEADERBOARD_OUTBOX_FILE);
    }

    testing_support::TempFolder _folder{"candy-outage"};
    std::unique_ptr<testing_support::TestServer> _server;
    std::unique_ptr<OnlineBackendClient> _backend;
    std::unique_ptr<OnlineLeaderboardClient> _boards;
};

TEST_F(OnlineFaultsTest, AServerGoneMidRoundGetsTheRoundsProgressAndScoreWhenItReturns) {
    LogIn();
    Step(120); // the round is under way
    _server->Stop();
    Step(60);
    const RoundEnd seen = EndRound(140);
    EXPECT_THAT(seen.Save, HasSubstr("error: UpdateUserData failed: 0 No Response (network)"));
    EXPECT_THAT(seen.Save, HasSubstr("kept and sent when the service answers"));
    ASSERT_EQ(seen.Upload.size(), 2u);
    EXPECT_EQ(seen.Upload[0], "upload failed");
    EXPECT_THAT(seen.Upload[1],
                HasSubstr("error: Upload to CollectedCandyLB_Mobile failed: 0 network"));
    EXPECT_TRUE(std::filesystem::exists(_folder / BACKEND_OUTBOX_FILE));
    EXPECT_TRUE(std::filesystem::exists(_folder / LEADERBOARD_OUTBOX_FILE));
    // The game goes on while the clients try again in the background.
    Step(600);

    ASSERT_TRUE(_server->Start());
    EXPECT_TRUE(Eventually([&] { return OutboxesAreEmpty(); }));
    EXPECT_EQ(ServerProgress(), PROGRESS);
    EXPECT_EQ(ServerEntries(), (std::vector<std::pair<std::string, int>>{{"Pumpkin", 140}}));
}

TEST_F(OnlineFaultsTest, WhatAnEarlierRunCouldNotSendGoesOutInTheNextRun) {
    LogIn();
    _server->Stop();
    EndRound(77);
    StopClients(); // the player quits while the server is away
    ASSERT_TRUE(std::filesystem::exists(_folder / BACKEND_OUTBOX_FILE));
    ASSERT_TRUE(std::filesystem::exists(_folder / LEADERBOARD_OUTBOX_FILE));

    ASSERT_TRUE(_server->Start());
    StartClients(); // the next run
    LogIn();
    GetUserDataResult read;
    _backend->GetUserData(
        {}, [&](const GetUserDataResult& result) { read = result; }, nullptr);
    Step();
    ASSERT_TRUE(read.Data);
    EXPECT_EQ(read.Data->at("Archievement").Value, PROGRESS);
    EXPECT_TRUE(Eventually([&] { return OutboxesAreEmpty(); }));
    EXPECT_EQ(ServerProgress(), PROGRESS);
    EXPECT_EQ(ServerEntries(), (std::vector<std::pair<std::string, int>>{{"Pumpkin", 77}}));
}

TEST_F(OnlineFaultsTest, ResendingAnUploadTheServerAlreadyHasMakesNoSecondEntry) {
    _server->Stop();
    EXPECT_EQ(EndRound(50).Upload.front(), "upload failed");
    ASSERT_TRUE(_server->Start());
    // The player presses submit again (the same identity) before the retry goes out.
    std::vector<std::string> again;
    _boards->UploadEntry(
        BOARD, {"Pumpkin", 50, "tag"},
        [&](bool bSuccess, const UploadReceipt&) { again.push_back(bSuccess ? "ok" : "failed"); },
        nullptr);
    Step();
    EXPECT_EQ(again, std::vector<std::string>{"ok"});
    // A reply lost on the way makes the outbox send once more what the server holds.
    Outbox box(_folder / LEADERBOARD_OUTBOX_FILE);
    box.AddUpload({BOARD.PublicKey, BOARD.Name, _boards->PlayerIdentity(), "Pumpkin", 50, "tag"});
    ASSERT_EQ(box.Store(), "");
    StopClients();
    StartClients();
    EXPECT_TRUE(Eventually([&] { return OutboxesAreEmpty(); }));
    EXPECT_EQ(ServerEntries(), (std::vector<std::pair<std::string, int>>{{"Pumpkin", 50}}));
}

TEST_F(OnlineFaultsTest, ARefusalThatCanNeverSucceedIsReportedAndNotKept) {
    LogIn();
    std::vector<std::string> seen;
    _backend->UpdateUserData(
        {{{"Archievement", std::string(40000, 'x')}}, {}}, nullptr,
        [&](const BackendError& error) { seen.push_back(error.GenerateErrorReport()); });
    _boards->UploadEntry(BOARD, {std::string(40, 'n'), 1, ""}, nullptr,
                         [&](const std::string& error) { seen.push_back(error); });
    Step();
    // The two clients work on threads of their own: either answer may come first.
    ASSERT_EQ(seen.size(), 2u);
    std::sort(seen.begin(), seen.end());
    EXPECT_THAT(seen[0], HasSubstr("UpdateUserData failed: 413 Content Too Large (too_large)"));
    EXPECT_THAT(seen[1], HasSubstr("Upload to CollectedCandyLB_Mobile failed: 413 too_large"));
    EXPECT_TRUE(OutboxesAreEmpty());
}

TEST_F(OnlineFaultsTest, ANewerSaveReplacesAKeptOneSoNothingOlderComesBack) {
    LogIn();
    _server->Stop();
    EndRound(10);
    ASSERT_TRUE(_server->Start());
    bool bSaved = false;
    _backend->UpdateUserData(
        {{{"Archievement", "newer"}}, {}}, [&](const UpdateUserDataResult&) { bSaved = true; },
        nullptr);
    Step();
    EXPECT_TRUE(bSaved);
    EXPECT_TRUE(Eventually([&] { return OutboxesAreEmpty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // any late retry has run
    EXPECT_EQ(ServerProgress(), "newer");
}

TEST(OnlineFaultsOutbox, ADamagedOutboxIsMovedAsideAndAFreshOneStarts) {
    const testing_support::TempFolder folder("candy-outbox");
    std::ofstream(folder / "outbox.json") << R"({"version":1,"uploads":[{"board":1}]})";
    Outbox box(folder / "outbox.json");
    EXPECT_THAT(box.Problem(), HasSubstr("is damaged (an upload is incomplete)"));
    EXPECT_TRUE(box.IsEmpty());
    int asideCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        asideCount += entry.path().filename().string().starts_with("outbox.json.corrupt-") ? 1 : 0;
    }
    EXPECT_EQ(asideCount, 1);
}

} // namespace
