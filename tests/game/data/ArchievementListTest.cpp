// The achievement screen on the shipped stage: opened from the title, closed by Escape or
// its control; its rows appear with the player's data, show each record, follow the
// language, and the list scrolls by wheel, drag, keys and gamepad.

#include "StageScreenFixture.h"

#include "engine/localization/Localization.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/data/ArchievementDisplay.h"
#include "game/data/ArchievementList.h"
#include "game/data/ArchievementPanel.h"

namespace {

using namespace data_test;
using game::ArchievementDisplay;

// Finds the rows and their parts anew from the scene on each call, because a change of language
// destroys the rows and makes others. Do not keep a reference from Row() or Part() across such a
// change; use an engine::Handle, as the tests below do.
class ArchievementListTest : public StageScreenFixture {
protected:
    void TearDown() override {
        SelectLanguage("en"); // the service outlives the test
        StageScreenFixture::TearDown();
    }
    // A failed ASSERT in a helper leaves only the helper, not the test that called it, so the
    // test's later lines still run with the panel closed.
    void OpenFromTitle() {
        WaitForTitle();
        Click(OPEN);
        ASSERT_TRUE(IsOpen());
    }
    // Returns the rows in the order of the list's children, which is the order on the screen. Rows
    // marked for destruction are left out: just after a rebuild they may still hang under the list
    // and would be counted twice. The list's active children are expected to be rows.
    std::vector<ArchievementDisplay*> Rows() {
        std::vector<ArchievementDisplay*> rows;
        for (const engine::Transform* child : Object(LIST).GetTransform().Children()) {
            const engine::GameObject& row = child->GetGameObject();
            if (row.ActiveSelf() && !row.IsDestroying()) {
                rows.push_back(row.GetComponent<ArchievementDisplay>());
            }
        }
        return rows;
    }
    // A missing row is recorded as a failure, and the first row stands in so that the test can go
    // on. This needs at least one row, so call it only once the rows have been made.
    ArchievementDisplay& Row(A id) {
        for (ArchievementDisplay* row : Rows()) {
            if (row->Entry() == id) {
                return *row;
            }
        }
        ADD_FAILURE() << "no row for " << static_cast<int>(id);
        return *Rows().front();
    }
    // Searches the row's direct children by name, not deeper ones, and the last match wins when
    // names repeat. The child and the component T must both exist, because the result is a
    // reference; the EXPECT adds the child's name to the report but does not stop the test.
    template <class T>
    T& Part(ArchievementDisplay& row, const char* child) {
        engine::GameObject* part = nullptr;
        for (engine::Transform* t : row.GetTransform().Children()) {
            if (t->GetGameObject().Name == child) {
                part = &t->GetGameObject();
            }
        }
        EXPECT_NE(part, nullptr) << child;
        return *part->GetComponent<T>();
    }
    // Reads the part's own switch alone, so it gives the same answer even if something above the
    // part is inactive.
    bool Shows(ArchievementDisplay& row, const char* child) {
        return Part<engine::RectTransform>(row, child).GetGameObject().ActiveSelf();
    }
    // Relies on the fill being the first child of "Track"; placing another child before it would
    // make the tests measure the wrong object.
    engine::RectTransform& FillOf(ArchievementDisplay& row) {
        auto& track = Part<engine::RectTransform>(row, "Track");
        return *track.GetTransform()
                    .Children()
                    .front()
                    ->GetGameObject()
                    .GetComponent<engine::RectTransform>();
    }
    // Picks the locale out of the service's own list by its code. A code that is not in the list
    // changes nothing and reports nothing, so a mistyped code shows up only as text in the wrong
    // language.
    void SelectLanguage(const std::string& code) {
        engine::Localization& tables = engine::Localization::Current();
        for (const engine::Locale& locale : tables.AvailableLocales()) {
            if (locale.Code == code) {
                tables.SetSelectedLocale(locale);
            }
        }
    }
    engine::ScrollList& List() { return Component<engine::ScrollList>(LIST); }
};

TEST_F(ArchievementListTest, TheTitlesControlOpensItAndEscapeOrItsCloseControlShutsIt) {
    OpenFromTitle();
    EXPECT_FALSE(IsClickable(START)) << "its cover takes the pointer";
    // The key must close the panel and do nothing more: the stage beneath stays on its title, with
    // no round started.
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(Stage().IsPlaying);

    Click(OPEN);
    ASSERT_TRUE(IsOpen());
    // 3 is the pad's id; the button event in the next frame carries the same id.
    Frame({InputEvent::PadAdded(3)});
    Frame({InputEvent::PadDown(3, SDL_CONTROLLER_BUTTON_B)});
    EXPECT_FALSE(IsOpen()) << "a gamepad's B";

    Click(OPEN);
    Click(CLOSE);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(IsClickable(START));
}

TEST_F(ArchievementListTest, BeforeTheDataArrivesItWaitsAndTheRowsComeWithIt) {
    OpenFromTitle();
    Frame();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Object(std::string(PANEL) + "/Window/Waiting").ActiveSelf());

    // Data without a single record still gives all 22 rows, because the rows come from the
    // catalogue and the records only fill them in.
    Arrive({});
    Frame();
    EXPECT_EQ(Rows().size(), 22u) << "one row per catalogue entry";
    EXPECT_EQ(Rows().front()->Entry(), A::YouseiClassKarakasa) << "in the catalogue's order";
    EXPECT_EQ(Rows().back()->Entry(), A::MoreMoreMoreMore);
    EXPECT_FALSE(Object(std::string(PANEL) + "/Window/Waiting").ActiveSelf());
}

TEST_F(ArchievementListTest, ClosedItListensNeitherForTheDataNorForTheLanguage) {
    OpenFromTitle();
    // Exactly 1 means that the open panel is the sole subscriber on this stage, so the counts of 0
    // below can be read as the panel having let go.
    EXPECT_EQ(game::DataManager::DataReceiveEvent().SubscriberCount(), 1u);
    Click(CLOSE);
    EXPECT_EQ(game::DataManager::DataReceiveEvent().SubscriberCount(), 0u);
    Arrive({});
    Frame();
    EXPECT_TRUE(Rows().empty()) << "the data came while it was closed";

    Click(OPEN);
    EXPECT_EQ(Rows().size(), 22u) << "the data is there now: the rows are made at once";
    EXPECT_EQ(game::DataManager::DataReceiveEvent().SubscriberCount(), 0u)
        << "it has nothing to wait for";
    // The handle turns false once its row is destroyed, as the language test below shows, so a
    // handle that still holds proves the row was not replaced.
    engine::Handle<ArchievementDisplay> row(Rows().front());
    Click(CLOSE);
    SelectLanguage("ko");
    // Two frames are what a rebuild gets in the language test below, so seeing none after the same
    // wait means none was started.
    Frames(2);
    EXPECT_TRUE(row) << "no rebuild while closed";
}

TEST_F(ArchievementListTest, EachRowShowsItsRecord) {
    // BeQuiet and YouseiClassKarakasa are left out on purpose: their rows must show an achievement
    // without a record as not cleared and at zero.
    Arrive({{A::DeliveryComplete, Record(A::DeliveryComplete, true, 0)},
            {A::ShyKedama, Record(A::ShyKedama, false, 37)},
            {A::BorrowedCandies, Record(A::BorrowedCandies, true, 100)},
            {A::Urameshiya, Record(A::Urameshiya, false, 250)}});
    OpenFromTitle();
    Frame();
    // Where progress is counted, Fill is the progress over the total: 37 of 100 gives 0.37, and
    // 250 of 100 gives 2.5. Where it is not, Progress is nullptr and Fill follows the flag alone:
    // DeliveryComplete is cleared with a stored progress of 0 and still has 1.0, while BeQuiet has
    // 0.0.
    const struct {
        A Id;
        bool Cleared;
        const char* Progress; // nullptr: no progress text
        float Fill;
    } cases[] = {
        {A::DeliveryComplete, true, nullptr, 1.0f},
        {A::ShyKedama, false, "37 / 100", 0.37f},
        {A::BorrowedCandies, true, "100 / 100", 1.0f},
        {A::BeQuiet, false, nullptr, 0.0f},
        {A::YouseiClassKarakasa, false, "0 / 150", 0.0f},
        {A::Urameshiya, false, "250 / 100", 2.5f}, // stored above its total, shown as stored
    };
    for (const auto& c : cases) {
        // Adds the identifier to each failure message inside the loop, as the checks themselves do
        // not say which case they belong to.
        SCOPED_TRACE(static_cast<int>(c.Id));
        ArchievementDisplay& row = Row(c.Id);
        EXPECT_EQ(Shows(row, "Medal"), c.Cleared);
        // The picture is there in both states; only its tint tells a cleared achievement from an
        // open one.
        EXPECT_EQ(Part<engine::UIImage>(row, "Picture").Tint,
                  c.Cleared ? engine::Color::White() : ArchievementDisplay::NOT_CLEARED_COLOR);
        EXPECT_EQ(Shows(row, "Progress"), c.Progress != nullptr);
        if (c.Progress) {
            EXPECT_EQ(Part<engine::UIText>(row, "Progress").Text, c.Progress);
        }
        EXPECT_FLOAT_EQ(row.Fill(), c.Fill);
        // The fill is held in two places. The scale keeps the stored ratio even above 1, while the
        // right anchor is cut at 1: for Urameshiya the scale is 2.5 and the anchor 1.0. Cutting
        // both would lose the stored value, cutting neither would draw past the row.
        EXPECT_FLOAT_EQ(FillOf(row).GetTransform().LocalScale().x, c.Fill);
        EXPECT_FLOAT_EQ(FillOf(row).GetTransform().LocalScale().y, 1.0f) << "the others stay";
        EXPECT_FLOAT_EQ(FillOf(row).AnchorMax.x, std::min(c.Fill, 1.0f)) << "drawn inside the row";
    }
    EXPECT_EQ(Part<engine::UIText>(Row(A::ShyKedama), "Title").Text, "Shy Fluffball");
    EXPECT_EQ(Part<engine::UIText>(Row(A::ShyKedama), "Description").Text,
              "Surprise the shy ball of fluff 100 times.");
}

TEST_F(ArchievementListTest, ChangingTheLanguageRebuildsEveryRowInTheNewLanguage) {
    Arrive({{A::ShyKedama, Record(A::ShyKedama, false, 37)}});
    OpenFromTitle();
    Frame();
    engine::Handle<ArchievementDisplay> before(Rows().front());
    SelectLanguage("ko");
    // Gives the rebuild time to run and the old rows time to be destroyed before the handle and
    // the count are looked at.
    Frames(2);
    EXPECT_FALSE(before) << "the old rows are gone";
    ASSERT_EQ(Rows().size(), 22u);
    EXPECT_EQ(Part<engine::UIText>(Row(A::ShyKedama), "Title").Text, "부끄럼쟁이 털뭉치");
    // Only the texts change with the language; the new row must take the player's record again, or
    // this would read "0 / 100".
    EXPECT_EQ(Part<engine::UIText>(Row(A::ShyKedama), "Progress").Text, "37 / 100");
    SelectLanguage("ja");
    Frames(2);
    EXPECT_EQ(Part<engine::UIText>(Row(A::ShyKedama), "Description").Text,
              "はずかしがりの毛玉を100回おどろかそう。");
}

TEST_F(ArchievementListTest, TheListScrollsByWheelDragKeysAndGamepad) {
    Arrive({});
    OpenFromTitle();
    Frame();
    // The offsets expected below, such as 300 for the drag and four rows for Page Down, must lie
    // well inside the range, or the end of the list would cut them short.
    ASSERT_GT(List().MaxScroll(), 2000.0f);
    const Vector2 centre = RectOf(LIST).Center();

    // The pointer is moved over the list first, since the wheel acts on what lies under it. A turn
    // of -2 raises the offset by two steps: down the wheel is down the list.
    Frame({InputEvent::PointerMoved(centre), InputEvent::Wheel(-2.0f)});
    EXPECT_FLOAT_EQ(List().ScrollOffset(), 2 * List().WheelStep) << "the wheel turned down";

    List().SetScrollOffset(0.0f);
    // Press, move and release come in separate frames, as in a real drag. The pointer's y grows
    // upwards, so moving it by +300 pulls the content up and raises the offset by the same 300.
    Frame({InputEvent::PointerMoved(centre), InputEvent::MouseDown(SDL_BUTTON_LEFT, centre)});
    Frame({InputEvent::PointerMoved(centre + Vector2{0.0f, 300.0f})});
    Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, centre + Vector2{0.0f, 300.0f})});
    EXPECT_NEAR(List().ScrollOffset(), 300.0f, 0.5f) << "dragged up, the rows below come";

    // Keys and the gamepad, with the pointer away from the list.
    const Vector2 away{20.0f, 20.0f};
    // The key is held for the frame that presses it and 29 more, 30 in all. At 60 frames a second
    // that is half a second, so half of KEY_SCROLL_SPEED is expected; the tolerance of 20 leaves
    // room for how the first and last frame are counted.
    List().SetScrollOffset(0.0f);
    Frame({InputEvent::PointerMoved(away), InputEvent::KeyDown(SDL_SCANCODE_DOWN)});
    Frames(29);
    Frame({InputEvent::KeyUp(SDL_SCANCODE_DOWN)});
    EXPECT_NEAR(List().ScrollOffset(), 30 * game::ArchievementPanel::KEY_SCROLL_SPEED / 60.0f,
                20.0f);

    List().SetScrollOffset(0.0f);
    Tap(SDL_SCANCODE_PAGEDOWN);
    // The distance from the top of one row to the top of the next: the row's height of 150 and the
    // gap after it. A page has to be a whole multiple of this, or a row would be cut at the upper
    // edge.
    const float pitch = 150.0f + List().Spacing;
    EXPECT_FLOAT_EQ(List().ScrollOffset(), 4 * pitch) << "four whole rows, none cut at the top";
    Tap(SDL_SCANCODE_PAGEUP);
    EXPECT_FLOAT_EQ(List().ScrollOffset(), 0.0f);
    Tap(SDL_SCANCODE_END);
    EXPECT_FLOAT_EQ(List().ScrollOffset(), List().MaxScroll());
    Tap(SDL_SCANCODE_HOME);
    EXPECT_FLOAT_EQ(List().ScrollOffset(), 0.0f);

    // SDL counts the left stick's y axis as positive downwards, so 1.0 is fully down, held here
    // for ten frames.
    Frame({InputEvent::PadAdded(3), InputEvent::PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 1.0f)});
    Frames(9);
    // The stick goes back to the middle before the d-pad is tried; held down, it would go on
    // scrolling against it.
    Frame({InputEvent::PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 0.0f)});
    const float stick = List().ScrollOffset();
    EXPECT_GT(stick, 100.0f) << "the stick pushed down";
    Frame({InputEvent::PadDown(3, SDL_CONTROLLER_BUTTON_DPAD_UP)});
    Frames(5);
    EXPECT_LT(List().ScrollOffset(), stick) << "the d-pad up";
}

TEST_F(ArchievementListTest, AKeyboardPlayerLandsOnCloseAndGetsTheFocusBack) {
    WaitForTitle();
    auto* ui = Eng().GetSystem<engine::UiSystem>();
    auto& open = Component<engine::Selectable>(OPEN);
    // Puts the focus where a keyboard player would have it, so that Return opens the panel and
    // there is a control for the focus to go back to.
    ui->SetFocus(&open);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(ui->Focused(), &Component<engine::Selectable>(CLOSE));
    // With Close as the one control the focus can reach, each Tab comes round to it again.
    for (int i = 0; i < 3; ++i) {
        Tap(SDL_SCANCODE_TAB);
        EXPECT_EQ(ui->Focused(), &Component<engine::Selectable>(CLOSE))
            << "Tab reaches nothing beneath the cover";
    }
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(IsOpen());
    // Compares addresses: the focus must be on the very control that held it before, not merely on
    // some control of the title.
    EXPECT_EQ(ui->Focused(), &open);
}

} // namespace
