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
