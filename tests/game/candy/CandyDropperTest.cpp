/*
 * Steps a small street frame by frame and checks when candies appear, whom they name as creator,
 * how long they stay, and what a changed count, a zero count or a switched-off component does. The
 * dropper tests load their object through LoadDropper, then either sample the live count with
 * CandyTimes or step to a chosen moment and look at the scene. Expected times are measured from
 * the game time read right after loading, so that reading has to come before any stepping.
 */
#include "game/candy/CandyDropper.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/candy/Lifespan.h"
#include "game/npc/StreetFixture.h"

#include <vector>

namespace {

class CandyDropperTest : public testing_support::StreetFixture {
protected:
    void LoadDropper(const std::string& settings) {
        LoadStreet(R"({"name": "Dropper", "position": [5, 1, 0], "components": [
            {"type": "CandyDropper", "_creator": 22)" +
                   (settings.empty() ? "" : ", " + settings) + "}]}");
    }
    // Game times at which new candies appeared, frame by frame until `until`.
    std::vector<double> CandyTimes(double until, double frame = 1.0 / 240.0) {
        std::vector<double> times;
        int seen = LiveCandies();
        while (Now() < until) {
            Step(1, frame);
            const int now = LiveCandies();
            // A drop is noticed as a rise in the live count, so its time is exact to one frame
            // (1/240 s, about 0.004 s). Two drops in one frame get the same time.
            for (; seen < now; ++seen) {
                times.push_back(Now());
            }
            // Lowers the mark when candies have gone, so that the next drop counts as a rise
            // again.
            seen = now;
        }
        return times;
    }
};

TEST_F(CandyDropperTest, FourCandiesABurstAnEighthOfASecondApart) {
    LoadDropper(R"("_candyDropCount": 4, "_candyDropInterval": 3)");
    const double start = Now();
    // Four candies share half a second: 0.5 / 4 = 0.125, so they fall at 3.0, 3.125, 3.25 and
    // 3.375. Stopping at 3.9 stays clear of the next burst at 6.
    const std::vector<double> times = CandyTimes(start + 3.9);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[0], start + 3.0, 0.02);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_NEAR(times[i] - times[i - 1], 0.125, 0.005) << "candy " << i;
    }
}

TEST_F(CandyDropperTest, CandiesNameTheirCreatorAndGetATimedEnd) {
    LoadDropper(R"("_candyDropCount": 1, "_candyDropInterval": 0.5, "_candyLifespan": 0.3)");
    // The candy falls at 0.5 and ends at 0.8. The looks at 0.55 and about 0.9 lie on either side
    // of that end and before the next drop at 1.0.
    StepUntil(Now() + 0.55);
    auto candies = GetScene().FindObjectsOfType<game::Candy>();
    ASSERT_EQ(candies.size(), 1u);
    EXPECT_EQ(candies[0]->Creator, game::NPC::EID::Glimsa);
    EXPECT_NEAR(candies[0]->GetTransform().Position().x, 5.0f, 0.05f);
    StepUntil(Now() + 0.35);
    EXPECT_EQ(LiveCandies(), 0) << "ended 0.3 s after its drop";
}

TEST_F(CandyDropperTest, RaisingTheCountMidBurstExtendsItAtTheFirstDelay) {
    LoadDropper(R"("_candyDropCount": 3, "_candyDropInterval": 1)");
    const double start = Now();
    // With a count of 3 the drops are 0.5 / 3 apart, at 1.0, 1.167 and 1.333, so two have fallen
    // by 1.2. Raised to 5, the burst goes on at 1.333, 1.5 and 1.667, and 1.95 still ends before
    // the second burst.
    std::vector<double> times = CandyTimes(start + 1.2);
    ASSERT_EQ(times.size(), 2u);
    Object("Dropper").GetComponent<game::CandyDropper>()->SetCandyDropCount(5);
    const std::vector<double> rest = CandyTimes(start + 1.95);
    times.insert(times.end(), rest.begin(), rest.end());
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_NEAR(times[i] - times[i - 1], 0.5 / 3.0, 0.005) << "candy " << i;
    }
}

TEST_F(CandyDropperTest, SwitchedOffDropsNothingAndZeroCountDropsNothing) {
    LoadDropper(R"("_candyDropCount": 0, "_candyDropInterval": 0.2)");
    StepUntil(Now() + 1.0);
    EXPECT_EQ(LiveCandies(), 0);

    LoadDropper(R"("_candyDropInterval": 0.2)");
    Object("Dropper").GetComponent<game::CandyDropper>()->SetEnabled(false);
    StepUntil(Now() + 1.0);
    EXPECT_EQ(LiveCandies(), 0);
}

TEST_F(CandyDropperTest, LifespanRemovesItsObject) {
    LoadStreet(R"({"name": "Spark", "components": [{"type": "Lifespan", "_lifespan": 0.5}]})");
    const double at = Now();
    StepUntil(at + 0.45);
    EXPECT_NE(GetScene().Find("Spark"), nullptr);
    StepUntil(at + 0.55);
    EXPECT_EQ(GetScene().Find("Spark"), nullptr);
}

} // namespace

namespace {

TEST_F(CandyDropperTest, BurstsOverlapWhenTheIntervalIsShorterThanHalfASecond) {
    // A burst of 2 spreads over half a second; a new one starts every 0.3 s without
    // stopping the one still running.
    LoadDropper(R"("_candyDropCount": 2, "_candyDropInterval": 0.3, "_candyLifespan": 30)");
    const double start = Now();
    // Two candies a burst are 0.5 / 2 = 0.25 s apart. The partner of the one at 0.9 would fall at
    // 1.15, after the sampling ends, and the long lifespan keeps a vanishing candy from hiding a
    // new one.
    const std::vector<double> times = CandyTimes(start + 0.95);
    // Bursts at 0.3 and 0.6 (and 0.9): candies at 0.3, 0.55, 0.6, 0.85, 0.9.
    ASSERT_EQ(times.size(), 5u);
    const double expected[] = {0.3, 0.55, 0.6, 0.85, 0.9};
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(times[i] - start, expected[i], 0.02) << "candy " << i;
    }
}

} // namespace
