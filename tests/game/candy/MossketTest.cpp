// The courier: it stands a moment when startled, then runs while its bag spills candies,
// and leaving the street always clears its achievement.

#include "CandyMoverFixture.h"

#include "game/candy/Mossket.h"

namespace candy_test {
namespace {

using game::ArchievementInfo;

class MossketTest : public CandyMoverFixture {
protected:
    void LoadCourier(float recovery, float x = 0.0f) {
        LoadStreet(Character("Courier", x, "Mossket",
                             R"("UniqueID": 14, "_speed": 4, "_runSpeed": 11, "_candyCount": 0,
                                "_surprisedRecoveryDuration": )" +
                                 std::to_string(recovery) + R"(, "_surpriseDuration": 1,
                                "_candyDropper": {"ref": "Courier/Mailbag"})",
                             R"({"name": "Mailbag", "components": [{"type": "CandyDropper",
                                  "enabled": false, "_creator": 14}]})"));
    }
    game::Mossket& Courier() { return Get<game::Mossket>("Courier"); }
    size_t Candies() { return All<game::Candy>().size(); }
};

TEST_F(MossketTest, StandsUntilASecondAfterTheFrightAndSpillsItsFirstBurstAtTwo) {
    LoadCourier(1.5f);
    Frame();
    ASSERT_TRUE(Courier().Surprised(false));
    const double t = Now();
    const float x = X("Courier");
    StepUntilFrames(t + 0.98);
    EXPECT_FLOAT_EQ(X("Courier"), x) << "still standing";
    StepUntilFrames(t + 1.1);
    EXPECT_NE(X("Courier"), x) << "off it runs";
    StepUntilFrames(t + 1.97);
    EXPECT_EQ(Candies(), 0u);
    StepUntilFrames(t + 2.05);
    ASSERT_GE(Candies(), 1u) << "the first burst";
    for (const game::Candy* candy : All<game::Candy>()) {
        EXPECT_EQ(candy->Creator, game::NPC::EID::Mossket);
    }
    StepUntilFrames(t + 2.6);
    EXPECT_EQ(Candies(), 3u);
}

// With a fright exactly as long as its stand (the defaults), the fright ends while it still
// stands, which would leave it idle on the street for good: it runs on all the same.
TEST_F(MossketTest, AFrightNoLongerThanItsStandStillEndsInARun) {
    LoadCourier(1.0f);
    Frame();
    ASSERT_TRUE(Courier().Surprised(false));
    FramesFor(1.5);
    const float x = X("Courier");
    FramesFor(1.0);
    EXPECT_NEAR(std::abs(X("Courier") - x), 11.0f, 0.5f) << "running at its run speed";
    EXPECT_EQ(Courier().State(), game::NPC::EState::Walking);
}

TEST_F(MossketTest, LeavingTheStreetClearsDeliveryCompleteEvenWithoutAFright) {
    LoadCourier(1.5f, -109.9f);
    FramesFor(0.5);
    EXPECT_TRUE(IsCleared(ArchievementInfo::EID::DeliveryComplete));
}

} // namespace
} // namespace candy_test
