// The notice of a cleared achievement on the shipped stage: shown at once with its picture
// and title, clear of the countdown, the counters and the controls, for a few seconds of
// game time, one after another.

#include "StageScreenFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/UIText.h"
#include "game/data/ArchievementNotice.h"

namespace {

using namespace data_test;
using game::ArchievementNotice;

constexpr const char* NOTICE = "Canvas/Archievement Notice";
// The ArchievementNotice component sits on the parent object, and showing or hiding is read from
// this child, so the component can be asked what it shows even while nothing is visible.
constexpr const char* BOX = "Canvas/Archievement Notice/Box";

class ArchievementNoticeTest : public StageScreenFixture {
protected:
    void SetUp() override {
        StageScreenFixture::SetUp();
        // The player's data is in place with no achievement cleared, so each clear in the tests is
        // a first one.
        Arrive({});
    }
    void StartRound() {
        WaitForTitle();
        Click(START);
        ASSERT_TRUE(Stage().IsPlaying);
    }
    ArchievementNotice& Notice() { return Component<ArchievementNotice>(NOTICE); }
    // Takes the objects above into account too: a box switched on beneath an inactive parent does
    // not count as shown.
    bool IsShown() { return Object(BOX).ActiveInHierarchy(); }
    std::string Title() { return Component<engine::UIText>(std::string(BOX) + "/Title").Text; }
    // True when the rectangles overlap on both axes. The comparisons are strict, so touching is no
    // overlap: one that ends at x = 10 and one that starts at x = 10 give false.
    static bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
        return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y &&
               b.Min.y < a.Max().y;
    }
    // Runs frames until the engine's clock has moved on by the given seconds, which may take it
    // slightly past them. The paused stretch below is counted in frames instead, because a clock
    // that stands still would keep this loop from ending.
    void Wait(double seconds) {
        const double end = engine::Time::NowPrecise() + seconds;
        while (engine::Time::NowPrecise() < end) {
            Frame();
        }
    }
};

TEST_F(ArchievementNoticeTest, AClearInARoundShowsAtOnceClearOfTheCountdownAndTheControls) {
    StartRound();
    EXPECT_FALSE(IsShown());
    game::DataManager::ClearArchievement(A::DeliveryComplete);
    Frames(2);
    ASSERT_TRUE(IsShown());
    EXPECT_EQ(Notice().Shown(), A::DeliveryComplete);
    EXPECT_EQ(Title(), "Delivery Complete");
    EXPECT_EQ(Component<engine::UIText>(std::string(BOX) + "/Header").Text, "Achievement cleared!");
    for (const char* other :
         {"Canvas/HUD/Remaining Time", "Canvas/HUD/Candy Count",
          "Canvas/HUD/Candy Count/Clock Icon", "Canvas/HUD/Candy Count/Candy Icon",
          "Canvas/HUD/Invincibility", "Canvas/Touch Controls/Joystick",
          "Canvas/Touch Controls/Surprise Button", "Canvas/Touch Controls/Interact Button",
          "Canvas/Touch Controls/Pause Button"}) {
        EXPECT_FALSE(Overlap(RectOf(BOX), RectOf(other))) << "it covers " << other;
    }
    // No handler at the middle of the box means that a press there goes through to the game
    // instead of being caught by the notice.
    EXPECT_EQ(Eng().GetSystem<engine::UiSystem>()->HandlerAt(RectOf(BOX).Center()), nullptr)
        << "it takes no presses";
}

TEST_F(ArchievementNoticeTest, ItStaysSomeSecondsOfGameTimeAndWaitsWhileThePlayerPauses) {
    StartRound();
    game::DataManager::ClearArchievement(A::DeliveryComplete);
    Frame();
    // Stops with about a second left, so that the pause falls while the notice is up. The 300
    // frames are five seconds at 60 a second and would use that up if they counted; after the
    // pause, 1.1 seconds are enough to end it.
    Wait(ArchievementNotice::NOTICE_SECONDS - 1.0);
    Tap(SDL_SCANCODE_P);
    ASSERT_TRUE(Stage().IsPaused);
    Frames(300);
    EXPECT_TRUE(IsShown()) << "game time stands still while paused";
    Tap(SDL_SCANCODE_P);
    Wait(1.1);
    EXPECT_FALSE(IsShown());
    EXPECT_EQ(Notice().Shown(), A::None);
}

TEST_F(ArchievementNoticeTest, SeveralClearsShowOneAfterAnother) {
    StartRound();
    // Both clears come before a frame runs, so the second has to wait its turn instead of
    // replacing the first or getting lost.
    game::DataManager::ClearArchievement(A::JiangshiExtermination);
    game::DataManager::ClearArchievement(A::MikoExtermination);
    Frames(2);
    EXPECT_EQ(Notice().Shown(), A::JiangshiExtermination);
    // The extra 0.1 carries the time just past the change from one notice to the next; after the
    // second wait both have had their full time.
    Wait(ArchievementNotice::NOTICE_SECONDS + 0.1);
    EXPECT_EQ(Notice().Shown(), A::MikoExtermination);
    EXPECT_EQ(Title(), "Shrine Maiden Exterminator");
    Wait(ArchievementNotice::NOTICE_SECONDS + 0.1);
    EXPECT_FALSE(IsShown()) << "still showing " << static_cast<int>(Notice().Shown()) << " "
                            << Title();
}

TEST_F(ArchievementNoticeTest, AClearAtTheEndOfARoundShowsAboveTheResultPanel) {
    StartRound();
    // The total of 170 is above the 150 that YouseiClassKarakasa asks for, so the end of the round
    // clears it.
    Stage().AddCandyCount(150); // 170 in all
    Stage().EndGame();
    Frames(2);
    ASSERT_TRUE(IsShown());
    EXPECT_EQ(Notice().Shown(), A::YouseiClassKarakasa);
    // The panel's window: the panel itself, or its "Frame" where the panel dims the screen.
    const std::string panel = "Canvas/Result Panel";
    const std::string window = GetScene().Find(panel + "/Frame") ? panel + "/Frame" : panel;
    EXPECT_FALSE(Overlap(RectOf(BOX), RectOf(window)));
}

} // namespace
