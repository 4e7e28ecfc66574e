#include "game/data/DataManager.h"

#include <gtest/gtest.h>

namespace {

using game::ArchievementProgress;
using game::DataManager;
using A = game::ArchievementInfo::EID;

// No stage manager exists in these tests, so only forced calls count.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { DataManager::Reset(); }
    void TearDown() override { DataManager::Reset(); }
    bool IsMarked(A id) { return DataManager::ChangedArchievements().count(id) == 1; }
};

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
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 1, true));
    }
    EXPECT_FALSE(DataManager::GetArchievementProgress(A::EternallyCastrelNosferatu).bCleared);
    DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 1, true);
    const ArchievementProgress& record =
        DataManager::GetArchievementProgress(A::EternallyCastrelNosferatu);
    EXPECT_TRUE(record.bCleared);
    EXPECT_EQ(record.CurrentProgress, 10);

    DataManager::SaveArchievementData();
    EXPECT_TRUE(DataManager::AddArchievementProgress(A::EternallyCastrelNosferatu, 5, true));
    EXPECT_EQ(record.CurrentProgress, 10);
    EXPECT_TRUE(record.bCleared);
    EXPECT_TRUE(IsMarked(A::EternallyCastrelNosferatu));
}

TEST_F(DataManagerTest, BestValueIsKeptAndStillMarked) {
    EXPECT_TRUE(DataManager::TryUpdateArchievementProgress(A::DownTheHatch, 200, true));
    DataManager::SaveArchievementData();
    EXPECT_TRUE(DataManager::TryUpdateArchievementProgress(A::DownTheHatch, 150, true));
    EXPECT_EQ(DataManager::GetArchievementProgress(A::DownTheHatch).CurrentProgress, 200);
    EXPECT_TRUE(IsMarked(A::DownTheHatch));
}

TEST_F(DataManagerTest, RefusalsChangeNothing) {
    for (A id : {A::ProRaccoonIdentifier, A::DeliveryComplete, A::OniForUmbrellaYoukai,
                 A::ImYourDestruction, A::YouDidAGoodJob, A::BeQuiet, A::JiangshiExtermination,
                 A::MikoExtermination}) {
        EXPECT_FALSE(DataManager::AddArchievementProgress(id, 1, true));
        EXPECT_FALSE(DataManager::TryUpdateArchievementProgress(id, 1, true));
    }
    EXPECT_FALSE(DataManager::AddArchievementProgress(A::ShyKedama, 0, true));
    EXPECT_TRUE(DataManager::ChangedArchievements().empty());

    EXPECT_TRUE(DataManager::ClearArchievement(A::MikoExtermination, true));
    DataManager::SaveArchievementData();
    EXPECT_FALSE(DataManager::ClearArchievement(A::MikoExtermination, true));
    EXPECT_FALSE(IsMarked(A::MikoExtermination));
}

TEST_F(DataManagerTest, ClearingACounterLeavesItsProgress) {
    DataManager::AddArchievementProgress(A::ShyKedama, 12, true);
    EXPECT_TRUE(DataManager::ClearArchievement(A::ShyKedama, true));
    EXPECT_TRUE(DataManager::GetArchievementProgress(A::ShyKedama).bCleared);
    EXPECT_EQ(DataManager::GetArchievementProgress(A::ShyKedama).CurrentProgress, 12);
}

TEST_F(DataManagerTest, SavingForgetsTheChangedIdsButKeepsTheRecords) {
    DataManager::AddArchievementProgress(A::ShyKedama, 3, true);
    DataManager::ClearArchievement(A::BeQuiet, true);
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

} // namespace
