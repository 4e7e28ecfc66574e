#include "game/platform/Services.h"

#include "engine/core/MainThreadQueue.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using namespace game::platform;

namespace {

class ServicesTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        const ServiceConfigResult loaded = LoadServiceConfig(
            Eng().ResolveAssetPath(SERVICE_CONFIG_ASSET), _folder / "no-override.json");
        ASSERT_TRUE(loaded.Errors.empty());
        _config = loaded.Config;
    }
    void TearDown() override {
        Services::ShutDown();
        EngineFixture::TearDown();
    }

    testing_support::TempFolder _folder{"candy-services"};
    ServiceConfig _config;
};

} // namespace

TEST_F(ServicesTest, StartedServicesKeepEverythingInTheDataFolderAndKnowTheConfiguredBoards) {
    Services::Start(_config, _folder);
    const LeaderboardReference board = Services::Board("CollectedCandyLB_Mobile");
    EXPECT_EQ(board.PublicKey, _config.Leaderboards.Boards.at("CollectedCandyLB_Mobile"));
    EXPECT_TRUE(Services::Board("NoSuchBoard").PublicKey.empty());

    std::optional<bool> uploaded;
    Services::Leaderboards().UploadEntry(
        board, {"Pumpkin", 42, ""},
        [&](bool bSuccess, const UploadReceipt&) { uploaded = bSuccess; },
        [](const std::string& error) { FAIL() << error; });
    bool loggedIn = false;
    Services::Backend().LoginWithCustomId(
        {"device", true}, [&](const LoginResult&) { loggedIn = true; }, nullptr);
    Step();
    EXPECT_EQ(uploaded, true);
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(std::filesystem::exists(_folder / EMBEDDED_STORE_FILE));
    EXPECT_TRUE(std::filesystem::exists(_folder / "leaderboard-player.json"));
}

TEST_F(ServicesTest, ADamagedStoreIsReportedAtStartUpAndAFreshOneIsUsed) {
    std::ofstream(_folder / EMBEDDED_STORE_FILE) << std::string(8192, '#');
    Services::Start(_config, _folder);
    EXPECT_TRUE(engine::Log::Contains("[Services] The store"));
    EXPECT_TRUE(engine::Log::Contains("is damaged"));
    bool loggedIn = false;
    Services::Backend().LoginWithCustomId(
        {"device", true}, [&](const LoginResult& r) { loggedIn = r.bNewlyCreated; }, nullptr);
    Step();
    EXPECT_TRUE(loggedIn);
}

TEST_F(ServicesTest, AnOnlineBackEndTalksToItsEndpointWhileTheLeaderboardsStayEmbedded) {
    // Nothing listens on port 1 of the loopback address: the login fails at once.
    _config.Backend.Mode = ServiceMode::Online;
    _config.Backend.Endpoint = "http://127.0.0.1:1";
    Services::Start(_config, _folder);
    EXPECT_TRUE(engine::Log::Contains("The back-end is online: http://127.0.0.1:1"));
    std::string report;
    Services::Backend().LoginWithCustomId(
        {"device", true}, nullptr,
        [&](const BackendError& error) { report = error.GenerateErrorReport(); });
    Step();
    EXPECT_THAT(report, ::testing::StartsWith("LoginWithCustomId failed: 0 No Response (network)"));
    bool uploaded = false;
    Services::Leaderboards().UploadEntry(
        Services::Board("CollectedCandyLB_Mobile"), {"Pumpkin", 12, ""},
        [&](bool bSuccess, const UploadReceipt&) { uploaded = bSuccess; }, nullptr);
    Step();
    EXPECT_TRUE(uploaded);
}

// The game opens its store on the services' thread while the first scene loads: the calls
// made before the opening finished still find the store, and what went wrong with it reaches
// the log at the next frame, not later (fixed-frame runs must log the same lines each time).
TEST_F(ServicesTest, AStoreOpenedOnTheServicesThreadServesEarlyCallsAndReportsAtTheNextFrame) {
    Services::Start(_config, _folder, Services::StoreOpening::OnServiceThread);
    std::optional<bool> newlyCreated;
    Services::Backend().LoginWithCustomId(
        {"device", true}, [&](const LoginResult& r) { newlyCreated = r.bNewlyCreated; }, nullptr);
    Step();
    EXPECT_EQ(newlyCreated, true);
    EXPECT_TRUE(std::filesystem::exists(_folder / EMBEDDED_STORE_FILE));
    Services::ShutDown();

    // A damaged store is moved aside on that thread; its report waits for the frame, and is
    // written even though the game switched its notices off meanwhile (its round started).
    std::filesystem::remove_all(_folder / EMBEDDED_STORE_FILE);
    std::ofstream(_folder / EMBEDDED_STORE_FILE) << std::string(8192, '#');
    Services::Start(_config, _folder, Services::StoreOpening::OnServiceThread);
    EXPECT_FALSE(engine::Log::Contains("is damaged"));
    engine::Log::SetEnabled(false);
    Step();
    EXPECT_FALSE(engine::Log::IsEnabled()) << "the switch is left as the game set it";
    engine::Log::SetEnabled(true);
    EXPECT_TRUE(engine::Log::Contains("[Services] The store"));
    EXPECT_TRUE(engine::Log::Contains("is damaged"));
    Services::ShutDown();

    // A store that cannot be made at all says so at the next frame, once.
    const std::filesystem::path notAFolder = _folder / "plain-file";
    std::ofstream(notAFolder) << "not a folder";
    Services::Start(_config, notAFolder, Services::StoreOpening::OnServiceThread);
    EXPECT_FALSE(engine::Log::Contains("cannot open their store"));
    engine::Log::SetEnabled(false);
    Step();
    engine::Log::SetEnabled(true);
    EXPECT_TRUE(engine::Log::Contains("[Services] The embedded services cannot open their store"));
}

TEST_F(ServicesTest, AStoreOpeningOnTheServicesThreadIsFinishedWhenTheProgramEndsAtOnce) {
    // Nothing was asked of the services: shutting down still waits for the new store.
    Services::Start(_config, _folder, Services::StoreOpening::OnServiceThread);
    Services::ShutDown();
    EXPECT_TRUE(std::filesystem::exists(_folder / EMBEDDED_STORE_FILE));
    EXPECT_GT(std::filesystem::file_size(_folder / EMBEDDED_STORE_FILE), 0u);
}

// The game closes its store on the services' thread as the program ends, while it saves its
// settings: what was handed over before is done, and a call after the closing opens the
// store again instead of failing.
TEST_F(ServicesTest, AStoreClosedSoonKeepsEarlierWorkAndOpensAgainForALaterCall) {
    Services::Start(_config, _folder, Services::StoreOpening::OnServiceThread);
    const LeaderboardReference board = Services::Board("CollectedCandyLB_Mobile");
    std::optional<bool> uploaded;
    Services::Leaderboards().UploadEntry(
        board, {"Pumpkin", 42, ""},
        [&](bool bSuccess, const UploadReceipt&) { uploaded = bSuccess; },
        [](const std::string& error) { FAIL() << error; });
    Services::CloseStoreSoon();
    Step();
    EXPECT_EQ(uploaded, true);

    uploaded.reset();
    Services::Leaderboards().UploadEntry(
        board, {"Turnip", 50, ""},
        [&](bool bSuccess, const UploadReceipt&) { uploaded = bSuccess; },
        [](const std::string& error) { FAIL() << error; });
    Step();
    EXPECT_EQ(uploaded, true) << "the call after the closing opened the store again";
    Services::ShutDown();

    Services::Start(_config, _folder);
    std::optional<std::int32_t> best;
    Services::Leaderboards().GetEntries(
        board, {0, 10, 0},
        [&](const std::vector<LeaderboardEntry>& entries) {
            best = entries.empty() ? 0 : entries.front().Score;
        },
        [](const std::string& error) { FAIL() << error; });
    Step();
    EXPECT_EQ(best, 50) << "the upload after the closing is in the store";
}
