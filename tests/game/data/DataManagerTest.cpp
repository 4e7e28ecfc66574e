// The progress store: the guard and the three operations, the records received from the
// back-end and what is earned before they arrive, saving, and the clear event.

#include "game/data/DataManager.h"

#include "RecordingBackendClient.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/data/ArchievementJson.h"
#include "game/data/ArchievementManager.h"
#include "game/data/BackendManager.h"
#include "game/round/StageManager.h"

#include <gtest/gtest.h>

namespace {

using game::ArchievementProgress;
using game::DataManager;
using A = game::ArchievementInfo::EID;

// No stage manager exists in these tests, so only forced calls count.
class DataManagerTest : public ::testing::Test {
protected:
    // The store is reached through static calls, so what one test leaves would be there for the
    // next; resetting on both sides keeps each test independent of the order they run in.
    void SetUp() override { DataManager::Reset(); }
    void TearDown() override { DataManager::Reset(); }
    // Looks in the set of changed ids, which a save empties. Tests therefore save first when they
    // want to show that a later call marks the id again.
    bool IsMarked(A id) { return DataManager::ChangedArchievements().count(id) == 1; }
};

// A refused call must leave no trace: neither a changed id nor an empty record may appear. The
// same add then succeeds with the force flag, so the missing round alone caused the refusal.
TEST_F(DataManagerTest, WithoutARoundOnlyForcedCallsCount) {
    EXPECT_FALSE(DataManager::AddArchievementProgress(A::ShyKedama, 1));
    EXPECT_FALSE(DataManager::TryUpdateArchievementProgress(A::YouseiClassKarakasa, 10));
    EXPECT_FALSE(DataManager::ClearArchievement(A::BeQuiet));
    EXPECT_TRUE(DataManager::ChangedArchievements().empty());
    EXPECT_TRUE(DataManager::Progresses().empty());

    EXPECT_TRUE(DataManager::AddArchievementProgress(A::ShyKedama, 1, true));
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 1);
}

TEST_F(DataManagerTest, TotalsTable) {
    // A total of 0 means the achievement has no counter and can only be cleared outright. The last
    // two rows are raw numbers instead of names, and they must give 0 as well.
    const std::pair<A, int> totals[] = {
        {A::None, 0},
        {A::YouseiClassKarakasa, 150},
        {A::KarakasaClassKarakasa, 200},
        {A::OniClassKarakasa, 250},
        {A::IdolClassKarakasa, 300},
        {A::FullNanoka, 100},
        {A::ShyKedama, 100},
        {A::EternallyCastrelNosferatu, 10},
        {A::Urameshiya, 100},
        {A::BorrowedCandies, 100},
        {A::ProRaccoonIdentifier, 0},
        {A::DeliveryComplete, 0},
        {A::DownTheHatch, 300},
        {A::YumYumYummy, 400},
        {A::VictoryOfTheHargrimAlliance, 300},
        {A::OniForUmbrellaYoukai, 0},
        {A::ImYourDestruction, 0},
        {A::TinyLittleWorkers, 100},
        {A::YouDidAGoodJob, 0},
        {A::BeQuiet, 0},
        {A::JiangshiExtermination, 0},
        {A::MikoExtermination, 0},
        {A::MoreMoreMoreMore, 500},
        {static_cast<A>(23), 0},
        {static_cast<A>(-1), 0},
    };
    for (auto [id, total] : totals) {
        EXPECT_EQ(ArchievementProgress::GetTotalProgress(id), total) << static_cast<int>(id);
        EXPECT_EQ(ArchievementProgress::IsUsingProgress(id), total > 0);
    }
}

TEST_F(DataManagerTest, CountersClearAtTheirTotalAndStayCleared) {
    // Nine single steps stop one short of the total of 10, so the record must still be open; the
    // tenth step clears it.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 1, true));
    }
    EXPECT_FALSE(DataManager::GetArchievementProgress(A::EternallyCastrelNosferatu).bCleared);
    DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 1, true);
    // A reference, not a copy: the checks after the next add read the live record through it.
    // Nothing that replaces the map, such as a receipt, may come before the last of them.
    const ArchievementProgress& record =
        DataManager::GetArchievementProgress(A::EternallyCastrelNosferatu);
    EXPECT_TRUE(record.bCleared);
    EXPECT_EQ(record.CurrentProgress, 10);

    // Saving empties the changed ids, so the mark found at the end can only come from the add that
    // follows. That add is accepted, yet 10 + 5 stays at the total of 10.
    DataManager::SaveArchievementData();
    EXPECT_TRUE(DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 5, true));
    EXPECT_EQ(record.CurrentProgress, 10);
    EXPECT_TRUE(record.bCleared);
    EXPECT_TRUE(IsMarked(A::EternallyCastrelNosferatu));
}

TEST_F(DataManagerTest, BestValueIsKeptAndStillMarked) {
    EXPECT_TRUE(DataManager::TryUpdateArchievementProgress(A::DownTheHatch, 200, true));
    DataManager::SaveArchievementData();
    // 150 is below the stored 200, so the value stays, but the call still returns true and marks
    // the id. A true result therefore does not mean that the number has changed.
    EXPECT_TRUE(DataManager::TryUpdateArchievementProgress(A::DownTheHatch, 150, true));
    EXPECT_EQ(DataManager::GetArchievementProgress(A::DownTheHatch).CurrentProgress, 200);
    EXPECT_TRUE(IsMarked(A::DownTheHatch));
}

TEST_F(DataManagerTest, RefusalsChangeNothing) {
    // These ids have a total of 0, so neither counter operation applies to them. The calls are
    // forced, which rules out the round guard as the reason for the refusal.
    for (A id : {A::ProRaccoonIdentifier, A::DeliveryComplete, A::OniForUmbrellaYoukai,
                 A::ImYourDestruction, A::YouDidAGoodJob, A::BeQuiet, A::JiangshiExtermination,
                 A::MikoExtermination}) {
        EXPECT_FALSE(DataManager::AddArchievementProgress(id, 1, true));
        EXPECT_FALSE(DataManager::TryUpdateArchievementProgress(id, 1, true));
    }
    // An amount of 0 is refused even for an achievement with a counter, and it marks nothing.
    EXPECT_FALSE(DataManager::AddArchievementProgress(A::ShyKedama, 0, true));
    EXPECT_TRUE(DataManager::ChangedArchievements().empty());

    // The first clear succeeds and marks the id, and the save takes the mark away. The second
    // clear finds the record already cleared, returns false and must not mark it again.
    EXPECT_TRUE(DataManager::ClearArchievement(A::MikoExtermination, true));
    DataManager::SaveArchievementData();
    EXPECT_FALSE(DataManager::ClearArchievement(A::MikoExtermination, true));
    EXPECT_FALSE(IsMarked(A::MikoExtermination));
}

TEST_F(DataManagerTest, ClearingACounterLeavesItsProgress) {
    // 12 of 100 is far from the total. A direct clear sets only the flag and does not raise the
    // counter to 100, so a cleared record may hold less than its total.
    DataManager::AddArchievementProgress(A::ShyKedama, 12, true);
    EXPECT_TRUE(DataManager::ClearArchievement(A::ShyKedama, true));
    EXPECT_TRUE(DataManager::GetArchievementProgress(A::ShyKedama).bCleared);
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 12);
}

TEST_F(DataManagerTest, SavingForgetsTheChangedIdsButKeepsTheRecords) {
    DataManager::AddArchievementProgress(A::ShyKedama, 3, true);
    DataManager::ClearArchievement(A::BeQuiet, true);
    // One id was changed by a counter and one by a direct clear; both kinds go into the same set,
    // and each has its own record.
    EXPECT_EQ(DataManager::ChangedArchievements().size(), 2u);
    DataManager::SaveArchievementData();
    EXPECT_TRUE(DataManager::ChangedArchievements().empty());
    EXPECT_EQ(DataManager::Progresses().size(), 2u);
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 3);
}

TEST_F(DataManagerTest, InitializeIsOnce) {
    EXPECT_FALSE(DataManager::IsInitialized());
    DataManager::Initialize();
    DataManager::Initialize();
    EXPECT_TRUE(DataManager::IsInitialized());
}

TEST_F(DataManagerTest, TheGuardLetsProgressCountOnlyWhileARoundIsPlaying) {
    // The engine belongs to this test alone, so the stage manager made in it is not meant to serve
    // the other tests, which count on having none.
    engine::Engine engine;
    auto& stage =
        engine.GetScene().CreateObject("Stage Manager").AddComponent<game::StageManager>();
    // The expected result is true when either of the first two fields is true: a running round or
    // a forced call is enough, and only the case with neither is refused.
    struct Case {
        bool IsPlaying;
        bool bForce;
        bool Counts;
    };
    for (const Case c : {Case{false, false, false}, Case{false, true, true},
                         Case{true, false, true}, Case{true, true, true}}) {
        // Each case needs a fresh store. Without the reset, BeQuiet would still be cleared from
        // the case before and its clear would be refused for that reason instead of the guard's.
        DataManager::Reset();
        stage.IsPlaying = c.IsPlaying;
        SCOPED_TRACE(std::to_string(c.IsPlaying) + " " + std::to_string(c.bForce));
        EXPECT_EQ(DataManager::AddArchievementProgress(A::ShyKedama, 1, c.bForce), c.Counts);
        EXPECT_EQ(DataManager::TryUpdateArchievementProgress(A::DownTheHatch, 5, c.bForce),
                  c.Counts);
        EXPECT_EQ(DataManager::ClearArchievement(A::BeQuiet, c.bForce), c.Counts);
        // The three operations use three different ids, so an accepted case marks exactly three.
        EXPECT_EQ(DataManager::ChangedArchievements().size(), c.Counts ? 3u : 0u);
    }
}

// The store with the back-end connection behind it.
class DataManagerStoreTest : public DataManagerTest {
protected:
    // The base reset comes first because a reset drops the subscriptions; made earlier, they would
    // be gone before the test began. The empty sink swallows the log output, while the capture
    // keeps the entries for the tests to search.
    void SetUp() override {
        DataManagerTest::SetUp();
        engine::Log::SetSink([](const engine::LogEntry&) {});
        engine::Log::StartCapture();
        game::BackendManager::UseClient(&_client);
        _received = DataManager::DataReceiveEvent().Subscribe([this] { ++_raised; });
        _clears = DataManager::ArchievementClearEvent().Subscribe(
            [this](A id) { _cleared.push_back(id); });
    }
    void TearDown() override {
        // The back-end manager was given a plain pointer to a member of this fixture, so it has to
        // let go of it before the fixture is destroyed. The base reset does the same for the
        // subscribers, which capture this fixture.
        game::BackendManager::Reset();
        engine::Log::StopCapture();
        engine::Log::SetSink(nullptr);
        DataManagerTest::TearDown();
    }
    static std::string Stored(const game::ArchievementMap& records) {
        return game::WriteArchievementJson(records);
    }
    // Sets the fields directly, so no total is applied and no event is raised; a test can describe
    // any stored state, cleared or not.
    static game::ArchievementProgress Record(A id, bool cleared, int progress) {
        game::ArchievementProgress record(id);
        record.bCleared = cleared;
        record.CurrentProgress = progress;
        return record;
    }
    // What the last save sent, read back.
    game::ArchievementMap LastSaved() {
        EXPECT_FALSE(_client.Writes.empty());
        const auto& data = _client.Writes.back().Sent.Data;
        // A save sends one entry, with all the records as one text under a single key.
        EXPECT_EQ(data.size(), 1u);
        auto read = game::ReadArchievementJson(data.at("Archievement"));
        EXPECT_TRUE(read.IsOk()) << read.Error;
        // If the text cannot be read, the failure is reported above and an empty map is returned,
        // so the checks in the test still run.
        return read.Records.value_or(game::ArchievementMap{});
    }

    testing_support::RecordingBackendClient _client;
    // Counts the receive events, while the list below keeps the cleared ids in the order they were
    // announced.
    int _raised = 0;
    std::vector<A> _cleared;
    game::DM_DataReceiveEvent::Subscription _received = 0;
    game::DM_ArchievementClearEvent::Subscription _clears = 0;
};

TEST_F(DataManagerStoreTest, InitializeListensBeforeItLogsInAndLoadsTheCatalogueOnce) {
    // A back-end that answers inside the login call: the data must not pass unobserved.
    _client.AnswerAtOnce = std::map<std::string, std::string>{
        {"Archievement", Stored({{A::ShyKedama, Record(A::ShyKedama, false, 12)}})}};
    // The login and the data read are both answered before this first call returns, so progress 12
    // is already in the store. The second call must not log in again or raise the event again.
    DataManager::Initialize();
    DataManager::Initialize();
    EXPECT_TRUE(DataManager::IsInitialized());
    EXPECT_EQ(_client.Logins.size(), 1u);
    EXPECT_TRUE(DataManager::HasReceivedData());
    EXPECT_EQ(_raised, 1);
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 12);
    EXPECT_TRUE(game::ArchievementManager::IsInitialized());
}

TEST_F(DataManagerStoreTest, ReceivedRecordsReplaceTheMapAndTheChangedIdsStay) {
    DataManager::OnBackendDataReceive(
        {{"Archievement", Stored({{A::ShyKedama, Record(A::ShyKedama, false, 12)}})}});
    ASSERT_TRUE(DataManager::HasReceivedData());
    // This clear comes after the first receipt, so it is not carried over into the next one: its
    // record goes when the map is replaced, and only its changed id remains.
    DataManager::ClearArchievement(A::BeQuiet, true);

    DataManager::OnBackendDataReceive(
        {{"Archievement", Stored({{A::Urameshiya, Record(A::Urameshiya, false, 40)}})}});
    EXPECT_EQ(DataManager::Progresses().size(), 1u) << "no merge with the records in memory";
    EXPECT_EQ(DataManager::GetArchievementProgress(A::Urameshiya).CurrentProgress, 40);
    EXPECT_TRUE(IsMarked(A::BeQuiet)) << "a receipt leaves the changed ids alone";
    EXPECT_EQ(_raised, 2);
}

TEST_F(DataManagerStoreTest, DataWithoutRecordsGivesAnEmptyMapAndStillRaisesTheEvent) {
    // Three ways of having no records: no entries at all, the text null under the right key, and
    // only a foreign key. None of them is an error, and each counts as data received.
    for (const std::map<std::string, std::string>& data :
         {std::map<std::string, std::string>{}, {{"Archievement", "null"}}, {{"Other", "1"}}}) {
        DataManager::Reset();
        _raised = 0;
        // The reset has dropped the subscription made in SetUp, so the event needs a new one in
        // each pass.
        _received = DataManager::DataReceiveEvent().Subscribe([this] { ++_raised; });
        DataManager::OnBackendDataReceive(data);
        EXPECT_TRUE(DataManager::HasReceivedData());
        EXPECT_TRUE(DataManager::Progresses().empty());
        EXPECT_EQ(_raised, 1);
    }
}

TEST_F(DataManagerStoreTest, ADamagedStoredValueIsReportedAndTheStoreWaitsAsBefore) {
    engine::Log::SetEnabled(false); // as during a round: the report must pass the switch
    DataManager::AddArchievementProgress(A::ShyKedama, 3, true);
    // The text is valid JSON, but the entry holds the number 12 where a record object belongs. The
    // report has to name the entry, which the second log check looks for.
    DataManager::OnBackendDataReceive({{"Archievement", "{\"ShyKedama\": 12}"}});
    engine::Log::SetEnabled(true);
    EXPECT_FALSE(DataManager::HasReceivedData());
    EXPECT_EQ(_raised, 0);
    EXPECT_TRUE(engine::Log::Contains("The stored achievement progress cannot be read"));
    EXPECT_TRUE(engine::Log::Contains("\"ShyKedama\""));

    // The failed receipt leaves the store as if no data had come, so the save must wait. The 3
    // earned earlier stays in memory.
    DataManager::SaveArchievementData();
    EXPECT_TRUE(_client.Writes.empty()) << "the damaged value is not saved over";
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 3);
}

TEST_F(DataManagerStoreTest, WhatIsEarnedBeforeTheDataArrivesCountsOnTheStoredRecords) {
    // Four kinds of early change: a counter with a stored record, a best value, an outright clear,
    // and a counter for which nothing is stored.
    DataManager::AddArchievementProgress(A::ShyKedama, 5, true);
    DataManager::TryUpdateArchievementProgress(A::DownTheHatch, 120, true);
    DataManager::ClearArchievement(A::YouDidAGoodJob, true);
    DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 2, true);
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 5)
        << "the operations work meanwhile";

    // The early changes are applied to the stored values: 95 + 5 reaches the total of 100 and
    // clears, the larger of 250 and 120 is 250, and 2 starts from nothing.
    DataManager::OnBackendDataReceive(
        {{"Archievement", Stored({{A::ShyKedama, Record(A::ShyKedama, false, 95)},
                                  {A::DownTheHatch, Record(A::DownTheHatch, false, 250)},
                                  {A::YouDidAGoodJob, Record(A::YouDidAGoodJob, true, 0)},
                                  {A::BeQuiet, Record(A::BeQuiet, true, 0)}})}});
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 100);
    EXPECT_TRUE(DataManager::GetArchievementProgress(A::ShyKedama).bCleared) << "95 + 5";
    EXPECT_EQ(DataManager::GetArchievementProgress(A::DownTheHatch).CurrentProgress, 250)
        << "the best value stays";
    EXPECT_EQ(DataManager::GetArchievementProgress(A::EternallyCastrelNosferatu).CurrentProgress,
              2);
    EXPECT_TRUE(DataManager::GetArchievementProgress(A::BeQuiet).bCleared);
    // YouDidAGoodJob was announced when it was earned, before the data came, and its stored clear
    // does not repeat it. ShyKedama clears during the receipt and so comes second. BeQuiet was
    // cleared in the stored data only and is not announced.
    EXPECT_EQ(_cleared, (std::vector<A>{A::YouDidAGoodJob, A::ShyKedama}))
        << "each clear is announced once";
    // All four stay marked, even DownTheHatch, whose stored value won, so the next save has
    // something to send.
    for (A id : {A::ShyKedama, A::DownTheHatch, A::YouDidAGoodJob, A::EternallyCastrelNosferatu}) {
        EXPECT_TRUE(IsMarked(id));
    }

    DataManager::AddArchievementProgress(A::ShyKedama, 1, true);
    DataManager::OnBackendDataReceive({});
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 100)
        << "only the first receipt takes up what was earned before it";
}

TEST_F(DataManagerStoreTest, SavingSendsEveryRecordOnlyWhenSomethingChanged) {
    // Opens the connection that the save goes through.
    game::BackendManager::Initialize();
    DataManager::OnBackendDataReceive(
        {{"Archievement", Stored({{A::Urameshiya, Record(A::Urameshiya, false, 40)}})}});
    // A receipt marks no id as changed, so there is nothing to send yet.
    DataManager::SaveArchievementData();
    EXPECT_TRUE(_client.Writes.empty()) << "nothing changed";

    DataManager::AddArchievementProgress(A::ShyKedama, 1, true);
    DataManager::SaveArchievementData();
    ASSERT_EQ(_client.Writes.size(), 1u);
    // Urameshiya was in the store first but is written second, because id 6 comes before id 8. It
    // is sent although unchanged: the text replaces the whole stored value, and a record left out
    // would be lost.
    EXPECT_EQ(_client.Writes[0].Sent.Data.at("Archievement"),
              "{\"ShyKedama\":{\"eID\":6,\"bCleared\":false,\"CurrentProgress\":1},"
              "\"Urameshiya\":{\"eID\":8,\"bCleared\":false,\"CurrentProgress\":40}}")
        << "every record, compact, in the map's order";
    EXPECT_TRUE(DataManager::ChangedArchievements().empty());

    DataManager::SaveArchievementData();
    EXPECT_EQ(_client.Writes.size(), 1u) << "a save with no new change sends nothing";
}

TEST_F(DataManagerStoreTest, ASaveWithoutALoginSendsNothingAndForgetsTheChangedIds) {
    // An empty receipt still counts as data received, so the save does not wait for it and gets as
    // far as the missing connection.
    DataManager::OnBackendDataReceive({});
    DataManager::ClearArchievement(A::BeQuiet, true);
    DataManager::SaveArchievementData(); // the connection was never initialized
    EXPECT_TRUE(_client.Writes.empty());
    EXPECT_TRUE(DataManager::ChangedArchievements().empty());
    EXPECT_FALSE(DataManager::IsSaveWaitingForData());
}

TEST_F(DataManagerStoreTest, ASaveAskedForBeforeTheDataWaitsForItAndThenSendsBoth) {
    DataManager::Initialize();
    // 170 is above the total of 150, so the record clears and is held at 150, the value expected
    // in the save below.
    DataManager::TryUpdateArchievementProgress(A::YouseiClassKarakasa, 170, true);
    // The changed ids are forgotten at once, and the waiting flag alone remembers that a save is
    // owed.
    DataManager::SaveArchievementData();
    EXPECT_TRUE(_client.Writes.empty()) << "it would overwrite the stored records";
    EXPECT_TRUE(DataManager::IsSaveWaitingForData());
    EXPECT_TRUE(DataManager::ChangedArchievements().empty());

    // The waiting save goes out during this call, after the early progress has joined the stored
    // records; the test asks for no second save.
    _client.DeliverLoginAndData(
        {{"Archievement", Stored({{A::Urameshiya, Record(A::Urameshiya, false, 40)}})}});
    EXPECT_FALSE(DataManager::IsSaveWaitingForData());
    const game::ArchievementMap saved = LastSaved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.at(A::Urameshiya).CurrentProgress, 40);
    EXPECT_TRUE(saved.at(A::YouseiClassKarakasa).bCleared);
    EXPECT_EQ(saved.at(A::YouseiClassKarakasa).CurrentProgress, 150);
}

TEST_F(DataManagerStoreTest, TheClearEventComesOnceForEachAchievement) {
    DataManager::OnBackendDataReceive({});
    // The tenth step clears the achievement and is announced. Steps eleven and twelve are accepted
    // but must not announce it again.
    for (int i = 0; i < 12; ++i) {
        DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 1, true);
    }
    DataManager::ClearArchievement(A::MikoExtermination, true);
    DataManager::ClearArchievement(A::MikoExtermination, true);
    // 299 is one short of the total of 300, so it must not appear among the cleared ids.
    DataManager::TryUpdateArchievementProgress(A::DownTheHatch, 299, true);
    EXPECT_EQ(_cleared, (std::vector<A>{A::EternallyCastrelNosferatu, A::MikoExtermination}));
    EXPECT_EQ(DataManager::ClearedInThisRun(), _cleared);
}

} // namespace
