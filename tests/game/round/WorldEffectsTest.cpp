// The stage's world effects over a running round: the stopped clock and the round's end,
// the mirrored and reversed world, and what ends each of them.

#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiComponents.h"
#include "game/GameModule.h"
#include "game/data/DataManager.h"
#include "game/player/PlayerController.h"
#include "game/round/StageLinks.h"
#include "game/round/StageManager.h"
#include "game/round/StreetEvents.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using game::StageManager;

// Runs a small scene with recorders in place of the camera, the music and the dizziness. The stage
// calls them through StageLinks, and the tests compare what was recorded, in order, with the
// stage's own state and countdown.
class WorldEffectsTest : public testing_support::EngineFixture {
protected:
    static constexpr double QUARTER = 0.25; // game times stay exact
    // Not exact in binary, unlike the quarter, so it serves only where a test needs no exact time.
    static constexpr double TENTH = 0.1;

    void SetUp() override {
        EngineFixture::SetUp();
        // The process id keeps test processes that run side by side from sharing one file.
        _prefsFile = std::filesystem::temp_directory_path() /
                     ("candy-effects-" + std::to_string(::getpid()) + ".json");
        // A file left by an earlier process with the same id would bring its old values into this
        // test.
        std::filesystem::remove(_prefsFile);
        engine::PlayerPrefs::UseStore(_prefsFile);
        game::DataManager::Reset();
        engine::RegisterUiComponents();
        game::RegisterRoundComponents();
        game::RegisterPlayerComponents();

        // The links are shared by the whole program and these handlers hold this fixture, so
        // TearDown has to clear them.
        auto& links = game::StageLinks::Current();
        links.SetBGMSlowed = [this](bool bSlow) { _slowed.push_back(bSlow); };
        links.SetBGMReversed = [this](bool bReverse) { _reversed.push_back(bReverse); };
        links.FlipCamera = [this](float duration) { _flips.push_back(duration); };
        links.MakeDizzy = [this](game::PlayerController&, float duration) {
            _dizzy.push_back(duration);
        };
    }
    void TearDown() override {
        // Cleared first, so that nothing during or after the teardown calls into a fixture that is
        // going away.
        game::StageLinks::Current() = {};
        EngineFixture::TearDown();
        engine::Log::SetEnabled(true);
        game::DataManager::Reset();
        engine::PlayerPrefs::UseStore({});
        std::filesystem::remove(_prefsFile);
    }

    // The stage with its countdown and a player, prepared (fifty game seconds in four
    // frames) and, unless told otherwise, in a round.
    void LoadAndStart(bool bStart = true) {
        LoadSceneText(R"({"objects": [
            {"name": "Stage", "components": [{"type": "StageManager",
              "PlayerController": {"ref": "Player"}, "_remainingTimeText": {"ref": "Time"}}]},
            {"name": "Time", "components": [{"type": "UIText", "FontName": "Normal"}]},
            {"name": "Player", "components": [{"type": "PlayerController"}]}]})");
        // At least one frame runs, because the scale may still be 1 before the preparation speeds
        // time up. Twenty frames bound a preparation that never ends, which the assertion below
        // then reports.
        for (int i = 0; i < 20 && (i == 0 || Eng().GetClock().TimeScale() != 1.0f); ++i) {
            Step(1, QUARTER);
        }
        ASSERT_EQ(Eng().GetClock().TimeScale(), 1.0f);
        // From a whole half second on, every time below is also one of the 0.02 s fixed
        // steps, so "the first fixed step at or after" is that very time.
        Step(1, QUARTER);
        ASSERT_DOUBLE_EQ(Now(), 50.5);
        if (bStart) {
            Stage().StartGame();
            // The zero point for the times in the tests; it stays 0 when no round is started.
            _start = Now();
        }
    }
    StageManager& Stage() { return *StageManager::Instance; }
    engine::UIText& Countdown() { return *GetScene().Find("Time")->GetComponent<engine::UIText>(); }
    void PlayToTheEnd() {
        // 4000 tenths are 400 seconds, more than twice a round of 180, so a round that never ends
        // fails instead of hanging.
        for (int i = 0; i < 4000 && Stage().IsPlaying; ++i) {
            Step(1, TENTH);
        }
        ASSERT_FALSE(Stage().IsPlaying);
    }

    std::filesystem::path _prefsFile;
    double _start = 0.0;
    // One entry for each call, in order, so a repeated or missing call shows as well as a wrong
    // value.
    std::vector<bool> _slowed;
    std::vector<bool> _reversed;
    // The durations handed to the camera and to the player, one for each reversal.
    std::vector<float> _flips;
    std::vector<float> _dizzy;
};

TEST_F(WorldEffectsTest, ATimeStopFreezesTheCountdownAndTheRoundEndsThatMuchLater) {
    LoadAndStart();
    // The run's counters may already hold something, so only the difference is compared.
    const int stopsBefore = game::StreetEvents::Run().TimeStops;
    StepUntil(_start + 10.0, QUARTER);
    // A round lasts 180 seconds; 10 are gone and 170 are left.
    ASSERT_EQ(Countdown().Text, "02:50");
    Stage().StopTime(5.0f);
    EXPECT_TRUE(Stage().IsTimeStopped());
    EXPECT_EQ(Countdown().FontName, "Halloween");
    EXPECT_EQ(_slowed, std::vector<bool>{true});
    // The 5 stopped seconds are added to the round: 180 + 5 = 185.
    EXPECT_FLOAT_EQ(Stage().RoundEndTime(), static_cast<float>(_start + 185.0));
    EXPECT_EQ(game::StreetEvents::Run().TimeStops, stopsBefore + 1);

    // The stop runs from 10 to 15, so this is the last quarter step before its end and the next
    // one lands on it.
    StepUntil(_start + 14.75, QUARTER);
    EXPECT_TRUE(Stage().IsTimeStopped());
    EXPECT_EQ(Countdown().Text, "02:50") << "the clock stands";
    Step(1, QUARTER);
    EXPECT_FALSE(Stage().IsTimeStopped()) << "ends at the first fixed step at its end";
    EXPECT_EQ(Countdown().FontName, "Normal");
    EXPECT_EQ(_slowed, (std::vector<bool>{true, false}));
    EXPECT_EQ(Countdown().Text, "02:50") << "it goes on from where it froze";
    StepUntil(_start + 16.0, QUARTER);
    // Of the 16 seconds 5 stood still, so 11 have counted and 169 are left.
    EXPECT_EQ(Countdown().Text, "02:49");

    PlayToTheEnd();
    // The loop moves in tenths and can see the end up to one step late; the last hundredth allows
    // for rounding.
    EXPECT_NEAR(Now() - _start, 185.0, 0.11);
}

TEST_F(WorldEffectsTest, AStopDuringAStopLengthensItAndTheRoundByTheSameAmount) {
    LoadAndStart();
    StepUntil(_start + 10.0, QUARTER);
    Stage().StopTime(5.0f);
    StepUntil(_start + 12.0, QUARTER);
    // It would end at 12 + 1 = 13, before the 15 already set.
    Stage().StopTime(1.0f); // ends before the running stop: changes nothing
    EXPECT_FLOAT_EQ(Stage().TimeStopEndTime(), static_cast<float>(_start + 15.0));
    EXPECT_FLOAT_EQ(Stage().RoundEndTime(), static_cast<float>(_start + 185.0));
    // The new end is 12 + 5 = 17, only 2 seconds later than before, so the round grows by 2 and
    // not by 5: from 185 to 187.
    Stage().StopTime(5.0f);
    EXPECT_FLOAT_EQ(Stage().TimeStopEndTime(), static_cast<float>(_start + 17.0));
    EXPECT_FLOAT_EQ(Stage().RoundEndTime(), static_cast<float>(_start + 187.0));

    StepUntil(_start + 16.0, QUARTER);
    EXPECT_TRUE(Stage().IsTimeStopped());
    StepUntil(_start + 17.0, QUARTER);
    EXPECT_FALSE(Stage().IsTimeStopped());
    // 170 seconds were left when the clock first stopped; 170 are left when it runs again.
    EXPECT_EQ(Stage().RemainingSecond(), 170);
    EXPECT_EQ(Countdown().Text, "02:50");
}

TEST_F(WorldEffectsTest, AStopEndsAtItsTimeAlsoOutsideARound) {
    LoadAndStart(false);
    Stage().StopTime(2.0f);
    // No round has set _start here, so the end is counted from the stop itself.
    const double stoppedAt = Now();
    StepUntil(stoppedAt + 2.0, QUARTER);
    EXPECT_FALSE(Stage().IsTimeStopped());
    EXPECT_EQ(_slowed, (std::vector<bool>{true, false}));
}

TEST_F(WorldEffectsTest, AStopInTheLastHalfMinuteLeavesTheCountdownInThePlainFont) {
    LoadAndStart();
    StepUntil(_start + 152.0, QUARTER);
    ASSERT_EQ(Countdown().Text, "00:28");
    // With 28 seconds left the countdown is highlighted without any stop, in the same font a stop
    // uses.
    ASSERT_EQ(Countdown().FontName, "Halloween");
    Stage().StopTime(2.0f);
    StepUntil(_start + 154.0, QUARTER);
    ASSERT_FALSE(Stage().IsTimeStopped());
    std::vector<std::string> fonts;
    for (int i = 0; i < 4000 && Stage().IsPlaying; ++i) {
        // Only changes are noted, so a single entry at the end means the font never switched
        // again.
        if (fonts.empty() || fonts.back() != Countdown().FontName) {
            fonts.push_back(Countdown().FontName);
        }
        Step(1, TENTH);
    }
    EXPECT_EQ(fonts, std::vector<std::string>{"Normal"});
}

TEST_F(WorldEffectsTest, AReversalMirrorsMakesDizzyAndTurnsTheMusicUntilItsEnd) {
    LoadAndStart();
    const int before = game::StreetEvents::Run().Reversals;
    StepUntil(_start + 3.0, QUARTER);
    Stage().ReversePower(5.0f);
    EXPECT_TRUE(Stage().IsReversed());
    EXPECT_EQ(_flips, std::vector<float>{5.0f});
    EXPECT_EQ(_dizzy, std::vector<float>{5.0f});
    EXPECT_EQ(_reversed, std::vector<bool>{true});

    StepUntil(_start + 6.0, QUARTER);
    // The first reversal alone would have ended at 3 + 5 = 8, so being reversed at 10.75 proves
    // the later end.
    Stage().ReversePower(5.0f); // moves the end to 11 s; the music stays reversed
    EXPECT_EQ(_flips.size(), 2u);
    EXPECT_EQ(_reversed, (std::vector<bool>{true, true})) << "the music ignores a repeat";
    StepUntil(_start + 10.75, QUARTER);
    EXPECT_TRUE(Stage().IsReversed());
    Step(1, QUARTER);
    EXPECT_FALSE(Stage().IsReversed());
    // Two calls turned the music, yet one call turns it back, at the end of the longer reversal.
    EXPECT_EQ(_reversed, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(game::StreetEvents::Run().Reversals, before + 2);
}

TEST_F(WorldEffectsTest, AReversalStillOnAtTheEndIsTurnedBackInTheNextRoundsFirstFrame) {
    LoadAndStart();
    StepUntil(_start + 178.0, QUARTER);
    // Due to end at 183, three seconds after the round is over.
    Stage().ReversePower(5.0f);
    PlayToTheEnd();
    StepUntil(Now() + 10.0, QUARTER);
    EXPECT_TRUE(Stage().IsReversed()) << "nothing ends it outside a round";
    EXPECT_EQ(_reversed, std::vector<bool>{true});
    Stage().StartGame();
    // The end time has long passed, so the first step of the new round is enough to turn the world
    // back.
    Step(1, QUARTER);
    EXPECT_FALSE(Stage().IsReversed());
    EXPECT_EQ(_reversed, (std::vector<bool>{true, false}));
}

} // namespace
