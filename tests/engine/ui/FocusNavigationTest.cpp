/*
 * Drives keyboard, gamepad and pointer events through the UI frame by frame and checks which
 * widget holds focus and which buttons were clicked. Tab follows hierarchy order and wraps, while
 * the arrows follow screen position and stop at the end. An open dropdown or a focused slider
 * takes some keys for itself, and covers, FocusScope panels and disabled widgets limit what focus
 * can reach. Clicks records button names in the order they fire, so it shows both that a press
 * arrived and where.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/PointerDownButton.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Id shared by the added, button and axis events, so that they all belong to one pad.
constexpr std::int64_t PAD = 4;

// A column: Play (top), Volume slider, Language dropdown, Quit (bottom), plus an on-screen
// press button and a disabled button, which focus must skip.
class FocusNavigationTest : public ui_testing::UiFixture {
protected:
    // Widgets are created from top to bottom so that hierarchy order, used by Tab, and screen
    // order, used by the arrows, agree. Larger y is higher up: Play is at 800 and Quit at 300.
    void SetUp() override {
        UiFixture::SetUp();
        Play = &MakeButton("Play", {800, 800});
        Element("Touch", {100, 100}, {100, 100}).AddComponent<PointerDownButton>();
        Volume = &Element("Volume", {800, 650}, {300, 60}).AddComponent<Slider>();
        Language = &Element("Language", {800, 500}, {300, 60}).AddComponent<Dropdown>();
        Language->SetOptions({"English", "한국어", "日本語"});
        // Sits between Language and Quit both on screen and in the hierarchy, so Tab and Down each
        // have to step over it.
        MakeButton("Disabled", {800, 420}).Interactable = false;
        Quit = &MakeButton("Quit", {800, 300});
    }
    Button& MakeButton(const std::string& name, Vector2 min) {
        GameObject& o = Element(name, min, {300, 60});
        o.AddComponent<UIImage>();
        auto& b = o.AddComponent<Button>();
        // The name is captured by value because the listener runs long after this call has
        // returned.
        b.OnClickEvent.AddListener([this, name] { Clicks.push_back(name); });
        return b;
    }
    // Returns an empty string when nothing has focus, so a comparison fails cleanly instead of
    // following a null pointer.
    std::string FocusedName() { return Ui().Focused() ? Ui().Focused()->GetGameObject().Name : ""; }

    // Plain pointers into scene components; the fixture does not own them, so they are valid just
    // as long as their objects live.
    Button* Play = nullptr;
    Slider* Volume = nullptr;
    Dropdown* Language = nullptr;
    Button* Quit = nullptr;
    std::vector<std::string> Clicks;
};

TEST_F(FocusNavigationTest, TabAndShiftTabCycleThroughFocusableWidgetsInHierarchyOrder) {
    std::vector<std::string> order;
    // Five taps over four focusable widgets, so the last one shows the wrap back to Play.
    for (int i = 0; i < 5; ++i) {
        Tap(SDL_SCANCODE_TAB);
        order.push_back(FocusedName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Play", "Volume", "Language", "Quit", "Play"}));
    // Shift comes first in the same frame and so is already down when Tab is handled. Going back
    // from Play wraps to Quit.
    Frame({Key(SDL_SCANCODE_LSHIFT), Key(SDL_SCANCODE_TAB)});
    EXPECT_EQ(FocusedName(), "Quit");
    // Keyboard focus shows with the same tint as hovering with the mouse.
    EXPECT_EQ(Quit->GetComponent<UIImage>()->StateTint, Quit->HighlightedColor);
}

TEST_F(FocusNavigationTest, ArrowsMoveFocusAndAFocusedSliderTakesLeftAndRight) {
    Tap(SDL_SCANCODE_DOWN); // nothing focused yet: the first widget
    EXPECT_EQ(FocusedName(), "Play");
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(FocusedName(), "Volume");
    // The slider uses Right for its value, 0 to 0.1, so focus must not move sideways.
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(FocusedName(), "Volume");
    EXPECT_FLOAT_EQ(Volume->Value(), 0.1f);
    // Two steps: Volume to Language, then Language past the disabled button to Quit.
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(FocusedName(), "Quit") << "the disabled button is skipped";
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(FocusedName(), "Quit") << "nothing further down";
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Quit"}));
}

TEST_F(FocusNavigationTest, EnterOpensTheDropdownArrowsPickAndEscapeCloses) {
    Ui().SetFocus(Language);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Language->IsOpen());
    // Starting from option 0, two steps highlight option 2, and Space below commits it.
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(FocusedName(), "Language") << "an open list keeps the arrows";
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(Language->IsOpen());
    EXPECT_EQ(Language->Value(), 2);

    Tap(SDL_SCANCODE_RETURN);
    // Moves the highlight off option 2 first, so that an Escape which committed it would be
    // noticed.
    Tap(SDL_SCANCODE_UP);
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Language->IsOpen());
    EXPECT_EQ(Language->Value(), 2) << "cancelled: unchanged";
}

TEST_F(FocusNavigationTest, GamepadDPadStickAndButtonsNavigateAndActivate) {
    Frame({InputEvent::PadAdded(PAD)});
    // With no focus yet, the first direction press just picks the first widget and does not move
    // on from it.
    Frame({InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_DPAD_DOWN)});
    Frame({InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_DPAD_DOWN)});
    EXPECT_EQ(FocusedName(), "Play");
    // The stick moves once per push, not once per frame.
    Frame({InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTY, 0.9f)});
    // The axis stays at 0.9 through these frames without new events. If each frame moved the
    // focus, it would be past Volume by now.
    Frame();
    Frame();
    EXPECT_EQ(FocusedName(), "Volume");
    // Back at centre the stick is ready for another step; a second 0.9 without this would still be
    // the same push.
    Frame({InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTY, 0.0f)});
    Frame({InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTY, 0.9f)});
    EXPECT_EQ(FocusedName(), "Language");
    // Centres the stick in the same frame as A, so that no held direction reaches the list that A
    // opens.
    Frame({InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTY, 0.0f),
           InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_TRUE(Language->IsOpen());
    Frame({InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_A),
           InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_B)});
    EXPECT_FALSE(Language->IsOpen());
}

TEST_F(FocusNavigationTest, WhatACoverHidesFromThePointerTheKeysCannotReachEither) {
    Ui().SetFocus(Play);
    // A loading cover drawn over the whole column, taking the pointer.
    Element("Cover", {0, 0}, {1920, 1080}).AddComponent<UIImage>();
    // The cover is the last sibling and so on top, and it spans the canvas. Focus may stay on
    // Play, but Return has to check that Play can be reached at this moment.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Clicks.empty()) << "a focused button under the cover is not pressed";
    Tap(SDL_SCANCODE_TAB);
    EXPECT_NE(FocusedName(), "Quit") << "nor does Tab reach one";

    EXPECT_EQ(FocusedName(), "Play") << "nothing to move to";

    // Focus was kept and not cleared while covered, so Return works at once with no new Tab.
    GetScene().Find("Canvas/Cover")->SetActive(false);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Play"})) << "once it lifts, Return presses";
}

TEST_F(FocusNavigationTest, FocusStaysInsideTheTopmostOpenPanel) {
    // A corner button outside the column, then a panel over the middle with two buttons.
    MakeButton("Corner", {1700, 950});
    GameObject& panel = Element("Panel", {600, 200}, {700, 300});
    panel.AddComponent<FocusScope>();
    for (const char* name : {"Again", "Title"}) {
        // Again and Title stand side by side at the same height, 650 and 1000 from the left,
        // inside the panel.
        GameObject& o = Element(name, {name[0] == 'A' ? 650.0f : 1000.0f, 250}, {200, 60}, &panel);
        o.AddComponent<UIImage>();
        o.AddComponent<Button>().OnClickEvent.AddListener([this, name] { Clicks.push_back(name); });
    }
    // Corner lies outside the panel's rectangle, so it is the scope and not an overlap that takes
    // its focus away. The frame that follows is needed for the drop to happen.
    Ui().SetFocus(GetScene().Find("Canvas/Corner")->GetComponent<Button>());
    Frame();
    EXPECT_EQ(Ui().Focused(), nullptr) << "a focus behind the panel that opened is dropped";

    std::vector<std::string> order;
    // Three taps for two buttons show that Tab wraps within the panel.
    for (int i = 0; i < 3; ++i) {
        Tap(SDL_SCANCODE_TAB);
        order.push_back(FocusedName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Again", "Title", "Again"}));
    // The column's widgets lie above Again and would be the next stop if the scope did not hold.
    Tap(SDL_SCANCODE_UP);
    EXPECT_EQ(FocusedName(), "Again") << "the arrows do not leave the panel either";

    // A second panel opened over the first takes the focus scope.
    GameObject& dialog = Element("Dialog", {700, 600}, {500, 200});
    dialog.AddComponent<FocusScope>();
    GameObject& ok = Element("Ok", {800, 650}, {200, 60}, &dialog);
    ok.AddComponent<UIImage>();
    ok.AddComponent<Button>();
    // Focus was on Again in the lower panel; the newer scope wins, so Tab goes into the dialog
    // instead of on to Title.
    Tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(FocusedName(), "Ok");
    // Hiding the dialog takes the focused Ok with it, so the next Tab starts from the first widget
    // of the scope that is now topmost.
    dialog.SetActive(false);
    Tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(FocusedName(), "Again") << "closing it hands the focus back to the panel below";
    panel.SetActive(false);
    Tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(FocusedName(), "Play") << "with no panel open, everything is reachable";
}

TEST_F(FocusNavigationTest, ADestroyedOrHiddenFocusIsDropped) {
    Ui().SetFocus(Quit);
    Quit->GetGameObject().SetActive(false);
    // The focus is examined during a frame, so hiding the widget needs one before Focused is read.
    // Return then has no target and must not press the hidden Quit.
    Frame();
    EXPECT_EQ(Ui().Focused(), nullptr);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(FocusNavigationTest, AGameCanKeepItsMoveAndActionKeysFromTheMenus) {
    // The game moves with the arrows and acts with Space: neither may reach a button
    // unless the player asked for keyboard focus with Tab.
    Ui().SetFocusOnPress(false);
    // These two settings close separate routes to focus: a pointer press, and an arrow or D-pad
    // press while nothing is focused. Tab and Back remain as the deliberate ways in.
    Ui().SetNavigationStartsFocus(false);
    // The point is inside Play, which spans 800 to 1100 across and 800 to 860 up.
    Frame({Down({950, 830})});
    Frame({Up({950, 830})});
    ASSERT_EQ(Clicks, (std::vector<std::string>{"Play"})) << "the press still clicks";
    EXPECT_EQ(Ui().Focused(), nullptr) << "but leaves no focus behind";
    // By default Down would focus Play and Space would then press it, adding a second click.
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(Ui().Focused(), nullptr);
    EXPECT_EQ(Clicks.size(), 1u);

    Tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(FocusedName(), "Play");
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(FocusedName(), "Volume") << "once focused, the arrows navigate";

    // A player with only a gamepad asks for focus with Back.
    Ui().SetFocus(nullptr);
    Frame({InputEvent::PadAdded(PAD)});
    // The D-pad obeys the same setting as the arrows and must not start focus.
    Frame({InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_DPAD_DOWN)});
    EXPECT_EQ(Ui().Focused(), nullptr);
    Frame({InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
           InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_BACK)});
    EXPECT_EQ(FocusedName(), "Play");
    Frame({InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_BACK),
           InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_A)});
    // The first entry is from the pointer, the second from the pad's A button.
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Play", "Play"}));
}

} // namespace
