// The back-end connection: one login with the installation's identity, one data fetch
// after it, saves, the two statistic operations and their log lines, and errors.

#include "game/data/BackendManager.h"

#include "RecordingBackendClient.h"
#include "engine/core/Log.h"
#include "game/platform/DeviceIdentity.h"
#include "game/round/C.h"

#include <gtest/gtest.h>

namespace {

using game::BackendManager;
using game::platform::BackendError;

// The recording client keeps each request together with its callbacks and answers nothing by
// itself. A test plays the server by calling OnSuccess or OnError when it chooses, which fixes the
// order of events without a network or waiting.
class BackendManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty sink keeps the expected errors out of the test output, while the capture
        // started next still records them for Lines().
        engine::Log::SetSink([](const engine::LogEntry&) {});
        engine::Log::StartCapture();
        game::platform::OverrideDeviceUniqueIdentifier(&_device);
        // The manager is static but is handed pointers to members of this fixture, so TearDown()
        // has to take them back before the members are destroyed. Client and identity must be set
        // before a test calls Initialize(), which logs in at once.
        BackendManager::UseClient(&_client);
        _subscription = BackendManager::DataReceiveEvent().Subscribe(
            [this](const std::map<std::string, std::string>& data) { _received.push_back(data); });
    }
    void TearDown() override {
        BackendManager::Reset();
        game::platform::OverrideDeviceUniqueIdentifier(nullptr);
        engine::Log::StopCapture();
        engine::Log::SetSink(nullptr);
    }
    // Returns the messages of one level in the order they were written. Comparing the whole list
    // also shows that no other line of that level was logged.
    std::vector<std::string> Lines(engine::LogLevel level) {
        std::vector<std::string> lines;
        for (const engine::LogEntry& entry : engine::Log::Captured()) {
            if (entry.Level == level) {
                lines.push_back(entry.Message);
            }
        }
        return lines;
    }

    const std::string _device = "d3v1c3";
    testing_support::RecordingBackendClient _client;
    std::vector<std::map<std::string, std::string>> _received;
    // Kept so that a test can remove the fixture's listener and see what happens when nobody
    // listens.
    game::BM_DataReceiveEvent::Subscription _subscription = 0;
};

TEST_F(BackendManagerTest, InitializeLogsInOnceWithTheInstallationsIdentity) {
    EXPECT_FALSE(BackendManager::IsInitialized());
    EXPECT_FALSE(BackendManager::IsLoggedIn());
    BackendManager::Initialize();
    BackendManager::Initialize();
    ASSERT_EQ(_client.Logins.size(), 1u) << "a second Initialize does nothing";
    // Checked against both sources: the identifier is the one the rest of the game gets from
    // C::GetUniqueID(), and that in turn is the overridden one.
    EXPECT_EQ(_client.Logins[0].Sent.CustomId, game::C::GetUniqueID());
    EXPECT_EQ(_client.Logins[0].Sent.CustomId, _device);
    EXPECT_TRUE(_client.Logins[0].Sent.bCreateAccount);
    EXPECT_TRUE(BackendManager::IsInitialized());
    EXPECT_TRUE(BackendManager::IsLoggedIn()) << "already while the login is under way";
    EXPECT_TRUE(_client.Reads.empty()) << "the data is asked for only after the login";
}

TEST_F(BackendManagerTest, TheLoginsSuccessFetchesAllTheDataOnceAndHandsItOnAsText) {
    BackendManager::Initialize();
    // One call answers both steps: the login's success makes the manager ask for the data, and
    // that request is then answered with these values.
    _client.DeliverLoginAndData({{"Archievement", "{}"}, {"Other", "x"}});
    ASSERT_EQ(_client.Reads.size(), 1u);
    EXPECT_TRUE(_client.Reads[0].Sent.Keys.empty()) << "every key of the player";
    ASSERT_EQ(_received.size(), 1u);
    EXPECT_EQ(_received[0],
              (std::map<std::string, std::string>{{"Archievement", "{}"}, {"Other", "x"}}));
}

TEST_F(BackendManagerTest, WhatTheDataResultRaises) {
    // Raised is how often the event must reach the fixture, and Empty, which matters only when it
    // does, that the map handed over is empty. An empty data map is still an answer and is passed
    // on, as for a new player; a missing map is not and raises nothing.
    struct Case {
        const char* Name;
        std::optional<std::map<std::string, game::platform::UserDataRecord>> Data;
        bool HasSubscriber;
        size_t Raised;
        bool Empty;
    };
    const std::vector<Case> cases{
        {"an empty data map", std::map<std::string, game::platform::UserDataRecord>{}, true, 1,
         true},
        {"no data map", std::nullopt, true, 0, false},
        {"nobody listening", std::map<std::string, game::platform::UserDataRecord>{{"k", {"v", 1}}},
         false, 0, false},
    };
    for (const Case& c : cases) {
        _received.clear();
        if (!c.HasSubscriber) {
            // The listener is not subscribed again afterwards, so the case without one has to stay
            // the last in the list.
            BackendManager::DataReceiveEvent().Unsubscribe(_subscription);
        }
        // Hands the result straight to the handler, so neither a login nor a request is needed.
        BackendManager::OnDataReceive({c.Data});
        ASSERT_EQ(_received.size(), c.Raised) << c.Name;
        if (c.Empty) {
            EXPECT_TRUE(_received[0].empty()) << c.Name;
        }
    }
}

TEST_F(BackendManagerTest, ASaveSendsExactlyItsEntriesAndConfirmsInTheLog) {
    // This early save is dropped, not kept for later: after Initialize() there is one write, and
    // it holds the second save's data.
    BackendManager::SaveData({{"Archievement", "{}"}});
    EXPECT_TRUE(_client.Writes.empty()) << "nothing is sent before Initialize";

    BackendManager::Initialize();
    BackendManager::SaveData({{"Archievement", "{\"BeQuiet\":{}}"}});
    ASSERT_EQ(_client.Writes.size(), 1u);
    EXPECT_EQ(_client.Writes[0].Sent.Data,
              (std::map<std::string, std::string>{{"Archievement", "{\"BeQuiet\":{}}"}}));
    EXPECT_TRUE(_client.Writes[0].Sent.KeysToRemove.empty());
    // Sending does not count as saved; the count and the log line come only with the server's
    // answer.
    EXPECT_EQ(BackendManager::ConfirmedSaveCount(), 0);
    _client.Writes[0].OnSuccess({});
    EXPECT_EQ(BackendManager::ConfirmedSaveCount(), 1);
    EXPECT_EQ(Lines(engine::LogLevel::Info), std::vector<std::string>{BackendManager::DATA_SAVED});
}

TEST_F(BackendManagerTest, AFailureWritesItsReportAndChangesNothingElse) {
    BackendManager::Initialize();
    BackendManager::SaveData({{"Archievement", "{}"}});
    // The log is compared with the report this same object generates, so the test does not fix the
    // report's wording.
    const BackendError error{"UpdateUserData", 413, "Content Too Large", "too_large",
                             "the value is too long"};
    _client.Writes[0].OnError(error);
    EXPECT_EQ(Lines(engine::LogLevel::Error),
              std::vector<std::string>{error.GenerateErrorReport()});
    EXPECT_TRUE(Lines(engine::LogLevel::Info).empty()) << "no \"Data saved.\"";
    EXPECT_EQ(BackendManager::ConfirmedSaveCount(), 0);
    EXPECT_TRUE(BackendManager::IsLoggedIn());
    EXPECT_EQ(_client.Writes.size(), 1u) << "nothing is retried";

    // The login has been waiting unanswered all this time, so it can still fail here. The failed
    // save before it did not change IsLoggedIn().
    _client.Logins[0].OnError(
        {"LoginWithCustomId", 500, "Internal Server Error", "storage_failure", "busy"});
    EXPECT_TRUE(_client.Reads.empty()) << "a failed login ends the sequence";
    EXPECT_TRUE(_received.empty());
}

TEST_F(BackendManagerTest, TheCollectedCandyStatisticIsSubmittedAndItsTopTenLogged) {
    BackendManager::Initialize();
    // The value is sent as it is under "CollectedCandy", the same name the leaderboard is read by
    // below; if the two differed, the game would show a table it never writes to.
    BackendManager::SubmitLeaderboard(170);
    ASSERT_EQ(_client.StatisticUpdates.size(), 1u);
    ASSERT_EQ(_client.StatisticUpdates[0].Sent.Statistics.size(), 1u);
    EXPECT_EQ(_client.StatisticUpdates[0].Sent.Statistics[0].StatisticName, "CollectedCandy");
    EXPECT_EQ(_client.StatisticUpdates[0].Sent.Statistics[0].Value, 170);
    _client.StatisticUpdates[0].OnSuccess({});

    BackendManager::GetLeaderboard();
    ASSERT_EQ(_client.LeaderboardReads.size(), 1u);
    EXPECT_EQ(_client.LeaderboardReads[0].Sent.StatisticName, "CollectedCandy");
    // Positions count from 0, so a start of 0 with at most 10 results is the top ten.
    EXPECT_EQ(_client.LeaderboardReads[0].Sent.StartPosition, 0);
    EXPECT_EQ(_client.LeaderboardReads[0].Sent.MaxResultsCount, 10);
    // Each log line is made of the position, the player's id and the value: {2, 3, "cc", 7}
    // becomes "2 cc 7", with the second number left out. The two equal values of 300 keep their
    // separate positions 0 and 1.
    _client.LeaderboardReads[0].OnSuccess(
        {{{0, 1, "aaaa", 300}, {1, 1, "bbbb", 300}, {2, 3, "cc", 7}}});
    EXPECT_EQ(Lines(engine::LogLevel::Info),
              (std::vector<std::string>{BackendManager::LEADERBOARD_SUBMITTED, "0 aaaa 300",
                                        "1 bbbb 300", "2 cc 7"}));
}

TEST_F(BackendManagerTest, ResultsOfRequestsSentBeforeAResetAreIgnored) {
    BackendManager::Initialize();
    BackendManager::SaveData({{"Archievement", "{}"}});
    // Copies of the two requests with their callbacks, so that they can still be answered after
    // the reset, as a late reply from the server would be.
    auto login = _client.Logins[0];
    auto write = _client.Writes[0];
    BackendManager::Reset();
    // Without the reset this answer would start the data fetch and the next one would raise the
    // count of saves. Neither may happen now, or old replies would leak into a fresh session.
    login.OnSuccess({"p", false});
    write.OnSuccess({});
    EXPECT_TRUE(_client.Reads.empty());
    EXPECT_EQ(BackendManager::ConfirmedSaveCount(), 0);
}

} // namespace
