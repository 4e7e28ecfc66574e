/*
 * Runs the leaderboard panel in a real scene and engine, with FakeLeaderboardClient standing in
 * for the service. A test opens the panel, which sends a query, then answers or fails that query
 * by its index in boards->Queries and reads the rows, the overlay and the texts that result.
 * Nothing is answered until a test says so, which lets it look at the panel while a query is still
 * pending. Frames pass only through Step and the fixture's input helpers, so work that is put off
 * to a later frame, such as removing old rows, needs a Step before it is checked.
 */
#include "game/leaderboard/LeaderboardManager.h"

#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiResources.h"
#include "game/leaderboard/DeviceEntryTag.h"
#include "game/leaderboard/LeaderboardEntryDisplay.h"
#include "game/leaderboard/UploadTimeText.h"
#include "tests/game/leaderboard/BrowserScene.h"
#include "tests/game/leaderboard/LeaderboardFixture.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using game::LeaderboardEntryDisplay;
using game::LeaderboardManager;
using game::platform::LeaderboardEntry;

const std::string PANEL = "Canvas/Leaderboard Panel";
// Built from PANEL when the program starts, so it has to stay below it: globals of one source file
// are initialised from top to bottom.
const std::string WINDOW = PANEL + "/Window";

// Takes the rank first because that is how a board reads, while LeaderboardEntry is filled in the
// order name, score, time, extra, rank, mine. A new field in that struct means a change to this
// list.
LeaderboardEntry Entry(int rank, std::string name, int score, std::uint64_t time = 0,
                       std::string extra = "", bool bMine = false) {
    return {std::move(name), score, time, std::move(extra), rank, bMine};
}

class LeaderboardManagerTest : public leaderboard_test::LeaderboardFixture {
protected:
    void SetUp() override {
        // The base comes first: it makes the engine and scene that the lines below add to.
        LeaderboardFixture::SetUp();
        // The fixed 1920 by 1080 screen keeps the layout, and with it the points that Centre
        // returns, the same on every machine.
        auto& render = Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        render.SetDrawing(false);
        // Set before the scene loads, so a device is in place by the time the scene's images ask
        // for one.
        engine::UiResources::SetDevice(&render.Device());
        LoadTexts();
        LoadSceneText(leaderboard_test::BrowserSceneText());
    }
    void TearDown() override {
        // Replacing the scene drops the loaded one, along with the textures its images hold, while
        // UiResources still has a device to release them on.
        Eng().SetScene(std::make_unique<engine::Scene>("Closing")); // textures before device
        engine::UiResources::SetDevice(nullptr);
        LeaderboardFixture::TearDown();
    }

    LeaderboardManager& Manager() { return Get<LeaderboardManager>(PANEL); }
    // The Step lets a frame pass after opening. The query is still unanswered afterwards, so the
    // overlay stays up until the test replies.
    void Open() {
        Manager().Open();
        Step();
    }
    engine::TextField& Page() { return Get<engine::TextField>(WINDOW + "/Page Input"); }
    engine::CanvasGroup& Overlay() { return Get<engine::CanvasGroup>(WINDOW + "/Loading"); }
    // All three settings have to agree. This is not the opposite of IsOverlayDown: a group left
    // half changed, say invisible but still blocking the pointer, makes both return false and so
    // fails either check.
    bool IsOverlayUp() {
        return Overlay().Alpha == 1.0f && Overlay().BlocksRaycasts && Overlay().Interactable;
    }
    bool IsOverlayDown() {
        return Overlay().Alpha == 0.0f && !Overlay().BlocksRaycasts && !Overlay().Interactable;
    }
    // Collects the rows afresh on each call, in list order, and leaves out those already marked
    // for destruction. The pointers hold only until the rows are next replaced, so don't keep them
    // across a Step or an answer.
    std::vector<LeaderboardEntryDisplay*> Rows() {
        std::vector<LeaderboardEntryDisplay*> rows;
        for (engine::Transform* child :
             GetScene().Find(WINDOW + "/List")->GetTransform().Children()) {
            if (!child->GetGameObject().IsDestroying()) {
                rows.push_back(child->GetGameObject().GetComponent<LeaderboardEntryDisplay>());
            }
        }
        return rows;
    }
    // Column is the name of a child object of the row. A row number past the end makes at() throw,
    // which fails the test instead of reading beyond the list.
    std::string RowText(size_t row, const char* column) {
        return Rows()
            .at(row)
            ->GetGameObject()
            .GetTransform()
            .Find(column)
            ->GetGameObject()
            .GetComponent<engine::UIText>()
            ->Text;
    }
    // Without a child name this is the image on the row object itself, the one that gets tinted;
    // with a name it is that child's image.
    const engine::UIImage& RowImage(size_t row, const char* child = nullptr) {
        engine::GameObject& object = Rows().at(row)->GetGameObject();
        return child ? *object.GetTransform()
                            .Find(child)
                            ->GetGameObject()
                            .GetComponent<engine::UIImage>()
                     : *object.GetComponent<engine::UIImage>();
    }
    // Needs at least one recorded query, so call it after Open. The reference points into the
    // client's list, so read it at once and don't hold it while more queries are sent.
    const game::platform::LeaderboardQuery& LastQuery() { return boards->Queries.back().Query; }
    engine::Vector2 Centre(const std::string& path) {
        return Get<engine::RectTransform>(path).WorldRect().Center();
    }

    engine::RecordingRenderDevice _device;
};

TEST_F(LeaderboardManagerTest, ItOpensOnPageOneOfTheCandyBoardOfAllTimeBehindTheOverlay) {
    Open();
    ASSERT_EQ(boards->Queries.size(), 1u);
    EXPECT_EQ(boards->Queries[0].Board.Name, "CollectedCandyLB_Mobile");
    EXPECT_EQ(boards->Queries[0].Board.PublicKey, std::string(64, 'c'));
    EXPECT_EQ(LastQuery().Skip, 0);
    EXPECT_EQ(LastQuery().Take, 100);
    EXPECT_EQ(LastQuery().TimePeriodDays, 0);
    EXPECT_EQ(Page().Text(), "1");
    EXPECT_TRUE(IsOverlayUp());
    // The overlay is checked without waiting, but its localized line gets one more frame to
    // arrive.
    Step();
    EXPECT_EQ(Get<engine::UIText>(WINDOW + "/Loading/Text").Text, "Loading…");
    EXPECT_TRUE(GetScene().Find(WINDOW + "/Candies Tab/Mark")->ActiveSelf());
    EXPECT_FALSE(GetScene().Find(WINDOW + "/Size Tab/Mark")->ActiveSelf());
}

TEST_F(LeaderboardManagerTest, ThePageFieldAndThePeriodListMakeTheQuery) {
    Open();
    boards->Answer(0, {});
    // Page 3 skips the two pages before it: (3 - 1) * 100 = 200.
    Page().SetText("3");
    Manager().Load();
    EXPECT_EQ(LastQuery().Skip, 200);
    EXPECT_EQ(LastQuery().Take, 100);

    // Sends a query without a call to Load. Index 2 stands for 7 days, and the page field still
    // holds 3, so Skip stays at 200.
    Get<engine::Dropdown>(WINDOW + "/Period").SetValue(2); // as a choice from the list
    EXPECT_EQ(LastQuery().TimePeriodDays, 7) << "the list loads on its own";
    EXPECT_EQ(LastQuery().Skip, 200) << "on the same page";

    struct Case {
        int Index;
        int Days;
    };
    // The five list positions give 0, 1, 7, 30 and 365 days, where 0 means no limit. Positions
    // outside the list, on either side, fall back to 0 as well.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 7}, Case{3, 30}, Case{4, 365}, Case{5, 0},
                         Case{-1, 0}, Case{INT_MAX, 0}}) {
        EXPECT_EQ(LeaderboardManager::TimePeriodForIndex(c.Index), c.Days) << c.Index;
    }
}

TEST_F(LeaderboardManagerTest, PageNumbersStayWholeAndAboveZero) {
    Open();
    struct Change {
        const char* Text;
        int Amount;
        const char* After;
    };
    // A step that would leave the valid range is refused, not clamped: 5 - 5 = 0 leaves "5"
    // standing, while 5 - 4 = 1 is accepted. Text that is no number counts as page 1, so "abc"
    // plus 1 gives 2, and the empty field minus 1 would give 0 and stays empty. One more than the
    // largest int would overflow and is refused too.
    for (const Change c :
         {Change{"1", -1, "1"}, Change{"1", 1, "2"}, Change{"5", -4, "1"}, Change{"5", -5, "5"},
          Change{"abc", 1, "2"}, Change{"", -1, ""}, Change{"2147483647", 1, "2147483647"}}) {
        // Written without notifying, so that whatever happens next comes from the call under test
        // alone.
        Page().SetTextWithoutNotify(c.Text);
        const size_t queries = boards->Queries.size();
        Manager().ChangePageBy(c.Amount);
        EXPECT_EQ(Page().Text(), c.After) << c.Text << " by " << c.Amount;
        EXPECT_EQ(boards->Queries.size(), queries) << "changing the page does not load";
    }
    struct Read {
        const char* Text;
        const char* Shown;
        int Skip;
    };
    // Load, unlike ChangePageBy, corrects the field: zero, negative, unreadable and too large
    // numbers all become 1. Spaces around a number are accepted, so " 4 " skips (4 - 1) * 100 =
    // 300. The largest int is a valid page, but its skip would overflow, so it stops at INT_MAX.
    for (const Read r :
         {Read{"0", "1", 0}, Read{"-7", "1", 0}, Read{"page", "1", 0}, Read{" 4 ", "4", 300},
          Read{"99999999999", "1", 0}, Read{"2147483647", "2147483647", INT_MAX}}) {
        Page().SetTextWithoutNotify(r.Text);
        Manager().Load();
        EXPECT_EQ(Page().Text(), r.Shown) << r.Text;
        EXPECT_EQ(LastQuery().Skip, r.Skip) << r.Text;
    }
    // The panel's own controls: the next page, typed in and confirmed.
    Page().SetTextWithoutNotify("1");
    Get<engine::Button>(WINDOW + "/Next Page").Press();
    EXPECT_EQ(Page().Text(), "2");
    EXPECT_EQ(LastQuery().Skip, 100);
    Get<engine::Button>(WINDOW + "/Previous Page").Press();
    // The first press goes from 2 to 1; this second one would reach 0 and leaves the page at 1.
    Get<engine::Button>(WINDOW + "/Previous Page").Press();
    EXPECT_EQ(Page().Text(), "1");
    EXPECT_EQ(LastQuery().Skip, 0);
}

TEST_F(LeaderboardManagerTest, RowsShowOrdinalRanksNamesScoresAndLocalDates) {
    Open();
    // The ranks cover both sides of the teens rule: 12 and 111 take "th", while 23 and 101 follow
    // their last digit. They also have gaps, which shows that the rank comes from the entry and
    // not from the row's position.
    boards->Answer(0, {Entry(1, "Sneaky Pumpkin", 310, 0), Entry(12, "Misty Owl", 120, 60),
                       Entry(23, "Tiny Bat", 80, 1735689600), Entry(101, "몰래 걷는 호박", 40),
                       Entry(111, "しのび足の かぼちゃ", 39)});
    ASSERT_EQ(Rows().size(), 5u);
    const char* ranks[] = {"1st", "12th", "23rd", "101st", "111th"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(RowText(i, "Rank"), ranks[i]);
    }
    EXPECT_EQ(RowText(3, "Name"), "몰래 걷는 호박");
    EXPECT_EQ(RowText(0, "Score"), "310");
    // Compared with the formatter's own output because the text depends on the zone of the machine
    // running the test. The exact wording is checked in the formatter's own tests.
    EXPECT_EQ(RowText(0, "Time"), game::FormatUploadTime(0, "en-US"))
        << "1970-01-01 00:00 UTC in the device's time zone";
    EXPECT_NE(RowText(0, "Time").find("1970"), std::string::npos);
    EXPECT_TRUE(IsOverlayDown());
    EXPECT_FALSE(GetScene().Find(WINDOW + "/Empty Notice")->ActiveSelf());

    // Rows take their culture from this stored number when they are made, so the new language
    // shows with the next answer. 1 gives ko-KR.
    engine::PlayerPrefs::SetInt("Language", 1);
    Manager().Load();
    boards->Answer(1, {Entry(1, "Sneaky Pumpkin", 310, 0)});
    Step();
    ASSERT_EQ(Rows().size(), 1u) << "the old rows go at the end of the frame";
    EXPECT_EQ(RowText(0, "Time"), game::FormatUploadTime(0, "ko-KR"));
    EXPECT_NE(RowText(0, "Time").find("1970년"), std::string::npos);

    Manager().Load();
    // An empty answer counts as a success: it clears the rows and lowers the overlay, and the
    // notice explains the empty list.
    boards->Answer(2, {});
    Step();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(IsOverlayDown());
    EXPECT_TRUE(GetScene().Find(WINDOW + "/Empty Notice")->ActiveSelf());
}

TEST_F(LeaderboardManagerTest, TheDevicesOwnRowsAreTintedAlsoAfterTheIdentityWasReset) {
    Open();
    // A row counts as the device's own in either of two ways: the client marks it as mine, or its
    // extra text equals this device's tag. The second entry has only the tag, as after an identity
    // reset. The third has a text of the same length but another value, so length alone can't
    // pass.
    boards->Answer(0, {Entry(1, "Now", 90, 0, "", true),
                       Entry(2, "Earlier, before a reset", 80, 0, game::DeviceEntryTag(), false),
                       Entry(3, "Someone else", 70, 0, std::string(64, 'e'), false)});
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(RowImage(0).Tint, LeaderboardEntryDisplay::MINE_COLOR);
    EXPECT_EQ(RowImage(1).Tint, LeaderboardEntryDisplay::MINE_COLOR);
    EXPECT_NE(RowImage(2).Tint, LeaderboardEntryDisplay::MINE_COLOR) << "the template's colour";
}

TEST_F(LeaderboardManagerTest, TheSizeBoardShowsItsUnitPicture) {
    Open();
    boards->Answer(0, {Entry(1, "Crafty Imp", 90)});
    EXPECT_EQ(RowImage(0, "Unit").SpriteOverride(), nullptr) << "candies keep the template's";
    // Pressing the tab sends a query by itself, hence the Answer(1) below with no call to Load.
    Get<engine::Button>(WINDOW + "/Size Tab").Press();
    EXPECT_EQ(boards->Queries.back().Board.Name, "HobbrinSizeLB_Mobile");
    EXPECT_EQ(boards->Queries.back().Board.PublicKey, std::string(64, 'd'));
    boards->Answer(1, {Entry(1, "Crafty Imp", 182)});
    Step();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_NE(RowImage(0, "Unit").SpriteOverride(), nullptr);
    EXPECT_TRUE(GetScene().Find(WINDOW + "/Size Tab/Mark")->ActiveSelf());
}

TEST_F(LeaderboardManagerTest, AFailedQueryKeepsTheRowsAndTheOverlayButNotThePlayerInside) {
    Open();
    boards->Answer(0, {Entry(1, "Sneaky Pumpkin", 310), Entry(2, "Misty Owl", 120)});
    Manager().Load();
    // The second query fails after the first one filled the list, so there are rows to keep.
    boards->Fail(1, "GetEntries failed: 500 Internal Server Error (storage_failure): busy");
    Step();
    EXPECT_TRUE(engine::Log::Contains("storage_failure"));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(IsOverlayUp());
    EXPECT_EQ(Get<engine::UIText>(WINDOW + "/Loading/Text").Text,
              "The leaderboard could not be loaded. Close it and try again later.");

    // HandlerAt tells which control would get a press at that point. The raised overlay covers the
    // paging button, but the close button has to stay reachable, or a failed load would trap the
    // player in the panel.
    EXPECT_NE(ui->HandlerAt(Centre(WINDOW + "/Next Page")),
              &Get<engine::Selectable>(WINDOW + "/Next Page"))
        << "the overlay takes the pointer";
    EXPECT_EQ(ui->HandlerAt(Centre(WINDOW + "/Close Button")),
              &Get<engine::Selectable>(WINDOW + "/Close Button"));
    Click(Centre(WINDOW + "/Close Button"));
    EXPECT_FALSE(Manager().IsOpen());

    Open();
    EXPECT_EQ(boards->Queries.size(), 3u) << "opened again, it asks again";
    // Failed again so that Escape is tried with the error on show, not just the close button.
    boards->Fail(2, "still busy");
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Manager().IsOpen()) << "Escape closes it over the overlay too";
}

TEST_F(LeaderboardManagerTest, EscapeFirstClosesAnOpenPeriodListThenThePanel) {
    Open();
    // Answered first, so the overlay is down and plays no part in who receives Escape.
    boards->Answer(0, {});
    Get<engine::Dropdown>(WINDOW + "/Period").Open();
    // The open list uses up this key press. If the panel reacted to it as well, both would close
    // at once.
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(Manager().IsOpen());
    EXPECT_FALSE(Get<engine::Dropdown>(WINDOW + "/Period").IsOpen());
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Manager().IsOpen());
}

// Answers are shown in the order they arrive, whichever query they belong to. Here the newer query
// is answered first, and the older answer then replaces its row.
TEST_F(LeaderboardManagerTest, TheLastResultToArriveWins) {
    Open();
    Manager().Load();
    boards->Answer(1, {Entry(1, "Second query", 5)});
    boards->Answer(0, {Entry(1, "First query", 9), Entry(2, "First query too", 8)});
    Step();
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(RowText(0, "Name"), "First query");
}

TEST_F(LeaderboardManagerTest, AResultAfterThePanelIsGoneIsIgnored) {
    Open();
    engine::Destroy(*GetScene().Find("Canvas"));
    // Destroy takes effect at the end of the frame, so without this Step the panel would still be
    // there to receive the answer.
    Step();
    boards->Answer(0, {Entry(1, "Late", 1)});
    // The same query gets both kinds of reply, so the success and the failure path each run
    // without a panel. The error is still logged.
    boards->Fail(0, "late error");
    EXPECT_TRUE(engine::Log::Contains("late error"));
}

} // namespace
