/*
 * Drives the backend client frame by frame: a test asks for work, steps the engine and then looks
 * at what its handlers received. The client works on the services in _embedded, and their results
 * reach the handlers during a frame. LogIn and ReadData wrap a request and its frame, and tests
 * that need a player call LogIn first. The later tests exchange the scene, the engine or the
 * services to see which results and data survive.
 */
#include "game/platform/EmbeddedBackendClient.h"

#include "ServiceClientTestSupport.h"
#include "service/Limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

using namespace game::platform;

namespace {

class EmbeddedBackendClientTest : public service_client_test::ServiceClientFixture {
protected:
    void SetUp() override {
        ServiceClientFixture::SetUp();
        // Made after the base set-up because it is built on _embedded, and released before the
        // base tear-down for the same reason.
        _client = std::make_unique<EmbeddedBackendClient>(_embedded);
    }
    void TearDown() override {
        _client.reset();
        ServiceClientFixture::TearDown();
    }

    // Logs in and steps until the login has been delivered.
    void LogIn(const std::string& customId = "device") {
        bool done = false;
        _client->LoginWithCustomId(
            {customId, true}, [&](const LoginResult&) { done = true; },
            [&](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
        // The handlers hold references to locals of this function, so they have to run before it
        // returns. One frame delivers them.
        Step();
        ASSERT_TRUE(done);
    }

    // Reads the player's data (one frame).
    std::optional<GetUserDataResult> ReadData() {
        // Stays empty if the read fails, which is why callers test the optional itself before they
        // look at Data.
        std::optional<GetUserDataResult> read;
        _client->GetUserData(
            {}, [&](const GetUserDataResult& r) { read = r; },
            [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        Step();
        return read;
    }

    std::unique_ptr<EmbeddedBackendClient> _client;
};

} // namespace

TEST_F(EmbeddedBackendClientTest, ResultsArriveOnTheMainThreadDuringTheFrameInRequestOrder) {
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    auto note = [&](const std::string& what) {
        order.push_back(what);
        threads.push_back(std::this_thread::get_id());
    };
    // Errors go into the same list as successes, so an unexpected one also breaks the comparison
    // of the order.
    auto failed = [&](const BackendError& e) { note("error " + e.GenerateErrorReport()); };
    _client->LoginWithCustomId(
        {"device", true},
        [&](const LoginResult& r) { note(r.bNewlyCreated ? "login (new)" : "login"); }, failed);
    // Asked for before the login's result has been delivered. It still succeeds because the
    // requests are carried out in order and the login comes first.
    _client->UpdateUserData(
        {{{"Archievement", "{}"}}, {}}, [&](const UpdateUserDataResult&) { note("saved"); },
        failed);
    _client->GetUserData(
        {}, [&](const GetUserDataResult& r) { note("data " + r.Data->at("Archievement").Value); },
        failed);

    // However long the worker has had, nothing runs outside a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(order.empty());
    // The client counts as logged in only once the login's result has been delivered, not when the
    // worker has finished with it.
    EXPECT_FALSE(_client->IsClientLoggedIn());
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"login (new)", "saved", "data {}"}));
    for (std::thread::id id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    EXPECT_TRUE(_client->IsClientLoggedIn());
    Step(3);
    EXPECT_EQ(order.size(), 3u) << "each handler runs once";
}

TEST_F(EmbeddedBackendClientTest, CallsBeforeALoginAreRefusedThroughTheErrorHandler) {
    std::optional<BackendError> error;
    bool saved = false;
    _client->UpdateUserData(
        {{{"Archievement", "{}"}}, {}}, [&](const UpdateUserDataResult&) { saved = true; },
        [&](const BackendError& e) { error = e; });
    Step();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(saved);
    EXPECT_EQ(error->HttpCode, 401);
    EXPECT_EQ(error->GenerateErrorReport(),
              "UpdateUserData failed: 401 Unauthorized (unauthorized): the client is not logged "
              "in; log in first");
}

TEST_F(EmbeddedBackendClientTest, DataRoundTripsAndARefusedSaveReportsOperationStatusAndReason) {
    LogIn();
    std::optional<GetUserDataResult> empty = ReadData();
    ASSERT_TRUE(empty && empty->Data);
    EXPECT_TRUE(empty->Data->empty()) << "a new player has a data map, empty";

    std::optional<BackendError> error;
    // One byte over the limit for a value. "Other" would be acceptable alone, but it travels in
    // the same request and has to be refused with it.
    _client->UpdateUserData({{{"Archievement", std::string(service::MAX_DATA_VALUE_BYTES + 1, 'x')},
                              {"Other", "kept out too"}},
                             {}},
                            nullptr, [&](const BackendError& e) { error = e; });
    // Null handlers are allowed for both outcomes. This save comes right behind the refused one
    // and has to go through regardless.
    _client->UpdateUserData({{{"Archievement", "{\"ShyKedama\":{}}"}}, {}}, nullptr, nullptr);
    Step();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Operation, "UpdateUserData");
    EXPECT_EQ(error->HttpCode, 413);
    EXPECT_EQ(error->ErrorCode, "too_large");
    EXPECT_NE(error->GenerateErrorReport().find("Archievement"), std::string::npos);

    std::optional<GetUserDataResult> data = ReadData();
    ASSERT_TRUE(data && data->Data);
    // One entry, not two: a refused request stores none of its values.
    EXPECT_EQ(data->Data->size(), 1u);
    EXPECT_EQ(data->Data->at("Archievement").Value, "{\"ShyKedama\":{}}");
    // The test clock has not moved since the save, so the two times are equal.
    EXPECT_EQ(data->Data->at("Archievement").LastUpdated, _clock->NowSeconds());
}

TEST_F(EmbeddedBackendClientTest, AnExpiringTicketIsRenewedSoALongRunKeepsSaving) {
    LogIn();
    // Three lifetimes after the login its ticket has long run out. The save below succeeds without
    // another LogIn, so the client has to renew the ticket by itself.
    _clock->Advance(service::DEFAULT_TICKET_LIFETIME_SECONDS * 3);
    bool saved = false;
    _client->UpdateUserData(
        {{{"k", "v"}}, {}}, [&](const UpdateUserDataResult&) { saved = true; },
        [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
    Step();
    EXPECT_TRUE(saved);
}

TEST_F(EmbeddedBackendClientTest, StatisticsAndTheirLeaderboardGoThroughTheClient) {
    LogIn("first");
    _client->UpdatePlayerStatistics(
        {{{"CollectedCandy", 170}}}, nullptr,
        [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
    Step();
    std::optional<GetLeaderboardResult> top;
    _client->GetLeaderboard(
        {"CollectedCandy", 0, 10}, [&](const GetLeaderboardResult& r) { top = r; }, nullptr);
    Step();
    ASSERT_TRUE(top.has_value());
    ASSERT_EQ(top->Leaderboard.size(), 1u);
    // Position counts from 0 and Rank from 1, so the only player on the board has 0 and 1.
    EXPECT_EQ(top->Leaderboard[0].Position, 0);
    EXPECT_EQ(top->Leaderboard[0].Rank, 1);
    EXPECT_EQ(top->Leaderboard[0].StatValue, 170);
    EXPECT_EQ(top->Leaderboard[0].PlayerId.size(), 16u);
}

TEST_F(EmbeddedBackendClientTest, ResultsStillArriveAfterTheSceneIsReplaced) {
    LogIn();
    bool saved = false;
    _client->UpdateUserData(
        {{{"k", "v"}}, {}}, [&](const UpdateUserDataResult&) { saved = true; }, nullptr);
    // The scene changes between the request and the frame that delivers its result, so delivery
    // must not depend on the scene that was current when the request was made.
    Eng().SetScene(std::make_unique<engine::Scene>("Reloaded"));
    Step();
    EXPECT_TRUE(saved);
}

TEST_F(EmbeddedBackendClientTest, NothingIsDeliveredAfterQuitButAskedForWorkIsFinished) {
    LogIn();
    bool delivered = false;
    _client->UpdateUserData(
        {{{"Archievement", "saved at quit"}}, {}},
        [&](const UpdateUserDataResult&) { delivered = true; },
        [&](const BackendError&) { delivered = true; });
    _engine.reset(); // the program quits: the queue closes
    // Shutting down after the engine has gone lets the services finish the save, while its result
    // no longer has a frame to arrive in.
    _embedded->ShutDown();
    EXPECT_FALSE(delivered);
    // Draining the queue by hand shows that no handler was left waiting in it.
    engine::MainThreadQueue::Instance().Drain();
    EXPECT_FALSE(delivered);

    // A new run finds what the quitting one saved.
    _engine = std::make_unique<engine::Engine>();
    // Has the frame wait for work still under way, so the single Step in LogIn and in ReadData is
    // enough to get a result.
    engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
    _client.reset();
    _embedded = MakeEmbedded();
    _client = std::make_unique<EmbeddedBackendClient>(_embedded);
    // The default custom id is the one used before the quit, so this login leads to the same
    // player and the data saved then.
    LogIn();
    std::optional<GetUserDataResult> data = ReadData();
    ASSERT_TRUE(data && data->Data);
    EXPECT_EQ(data->Data->at("Archievement").Value, "saved at quit");
}

TEST_F(EmbeddedBackendClientTest, AStoreThatCannotOpenFailsEachCallWithTheReason) {
    _client.reset();
    std::filesystem::create_directories(_folder / "blocked");
    game::platform::EmbeddedServices::Settings settings;
    settings.StoreFile = _folder / "blocked"; // a folder where the file should be
    settings.TitleId = "CandyAmbush";
    _embedded = std::make_shared<game::platform::EmbeddedServices>(std::move(settings));
    _client = std::make_unique<EmbeddedBackendClient>(_embedded);
    std::optional<BackendError> error;
    // Building the services on an unusable path raises nothing by itself. The failure arrives with
    // the call, as a 500 whose message contains the path's last part.
    _client->LoginWithCustomId({"device", true}, nullptr,
                               [&](const BackendError& e) { error = e; });
    Step();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->HttpCode, 500);
    EXPECT_NE(error->ErrorMessage.find("blocked"), std::string::npos) << error->ErrorMessage;
}
