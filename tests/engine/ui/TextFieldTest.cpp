/*
 * Drives a TextField through real input frames and checks its text, its composition and the events
 * it raises. A click inside the field starts the edit, typed and composing events then change it,
 * and Enter, Escape or a press elsewhere ends it. The fixture records what OnValueChanged and
 * OnEndEdit deliver, so tests can count notifications as well as read the text. The last test
 * leaves the widget out and sends text, composition and wheel events through the replay format
 * into Input.
 */
#include "engine/ui/TextField.h"

#include "engine/input/InputFrame.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class TextFieldTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Field = &Element("Name", {100, 100}, {600, 80}).AddComponent<TextField>();
        // Both listeners write into members of the fixture, so each test starts with empty lists.
        Field->OnValueChanged.AddListener([this](const std::string& t) { Changes.push_back(t); });
        Field->OnEndEdit.AddListener([this](const std::string& t) { Ended.push_back(t); });
    }
    void StartEditing() {
        // The field covers (100, 100) to (700, 180), so this point hits it.
        Click({300, 140});
        ASSERT_TRUE(Field->IsEditing());
    }

    TextField* Field = nullptr;
    std::vector<std::string> Changes;
    std::vector<std::string> Ended;
};

TEST_F(TextFieldTest, TypingGoesInOnlyWhileEditingAndEnterEndsTheEdit) {
    Frame({InputEvent::Typed("ignored")});
    EXPECT_EQ(Field->Text(), "");
    StartEditing();
    // Two typed events in one frame are joined before the listener hears of them, hence a single
    // entry in Changes.
    Frame({InputEvent::Typed("Ca"), InputEvent::Typed("ndy")});
    EXPECT_EQ(Field->Text(), "Candy");
    EXPECT_EQ(Changes, (std::vector<std::string>{"Candy"})) << "one change per frame's text";
    Frame({Key(SDL_SCANCODE_SPACE), InputEvent::Typed(" ")});
    EXPECT_EQ(Field->Text(), "Candy ") << "space types, it does not activate";
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Field->IsEditing());
    EXPECT_EQ(Ended, (std::vector<std::string>{"Candy "}));
}

TEST_F(TextFieldTest, CharacterLimitCountsCharactersNotBytes) {
    Field->CharacterLimit = 4;
    StartEditing();
    // Six characters of three bytes each in UTF-8: the first four stay, which is 12 bytes, and the
    // rest of the same event is dropped.
    Frame({InputEvent::Typed("한국어입니다")});
    EXPECT_EQ(Field->Text(), "한국어입");
    Frame({InputEvent::Typed("x")});
    EXPECT_EQ(Field->Text(), "한국어입");
    // The "x" typed at the limit altered nothing, so it raised no second notification.
    EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(TextFieldTest, BackspaceRemovesOneWholeCharacter) {
    StartEditing();
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8, so removing single bytes would leave
    // broken text after the first tap. The fifth tap meets an empty field, which must stay empty.
    Frame({InputEvent::Typed("aé日😀")});
    const std::vector<std::string> expected = {"aé日", "aé", "a", "", ""};
    for (const std::string& text : expected) {
        Tap(SDL_SCANCODE_BACKSPACE);
        EXPECT_EQ(Field->Text(), text);
    }
}

TEST_F(TextFieldTest, CompositionShowsUntilCommittedAndBlocksBackspace) {
    StartEditing();
    Frame({InputEvent::Composing("ㅎ")});
    // A new composing event replaces the one before it, and the composition then lasts over frames
    // that bring none, as the Backspace tap below shows.
    Frame({InputEvent::Composing("하")});
    EXPECT_EQ(Field->Composition(), "하");
    EXPECT_EQ(Field->Text(), "");
    Tap(SDL_SCANCODE_BACKSPACE); // the IME edits its composition itself
    EXPECT_EQ(Field->Composition(), "하");
    Frame({InputEvent::Typed("한"), InputEvent::Composing("")});
    EXPECT_EQ(Field->Text(), "한");
    EXPECT_EQ(Field->Composition(), "");
    Frame({InputEvent::Typed("にほん")});
    EXPECT_EQ(Field->Text(), "한にほん");
}

TEST_F(TextFieldTest, ControlCharactersAndBrokenBytesAreCleaned) {
    StartEditing();
    // Newline, tab and 0x01 disappear, while 0xff, which can't occur in UTF-8, turns into one
    // replacement character of three bytes.
    Frame({InputEvent::Typed("a\n\tb\x01\xff")});
    EXPECT_EQ(Field->Text(), "ab\xEF\xBF\xBD"); // U+FFFD for the stray byte
}

TEST_F(TextFieldTest, PressingElsewhereOrEscapeEndsEditingAndNotInteractableCannotStart) {
    StartEditing();
    Click({1500, 900});
    EXPECT_FALSE(Field->IsEditing());
    StartEditing();
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Field->IsEditing());
    // The press elsewhere and Escape each raised OnEndEdit once.
    EXPECT_EQ(Ended.size(), 2u);
    Field->Interactable = false;
    Click({300, 140});
    EXPECT_FALSE(Field->IsEditing());
}

TEST_F(TextFieldTest, AnUnfinishedCompositionStaysWithTheEditItBelongedTo) {
    TextField& other = Element("Other", {100, 400}, {600, 80}).AddComponent<TextField>();
    StartEditing();
    Frame({InputEvent::Typed("ab"), InputEvent::Composing("ㅎ")});
    Click({1500, 900}); // pressing elsewhere ends this edit mid-composition
    Click({300, 440});
    ASSERT_TRUE(other.IsEditing());
    other.SetTextWithoutNotify("xy");
    Frame();
    EXPECT_EQ(other.Composition(), "");
    Tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(other.Text(), "x") << "no stale composition blocks Backspace";
}

TEST_F(TextFieldTest, AFieldSwitchedOffWhileEditedStopsTakingText) {
    StartEditing();
    // Switched off between frames: the next frame has to end the edit before its typed text gets
    // in.
    Field->Interactable = false;
    Frame({InputEvent::Typed("abc")});
    EXPECT_EQ(Field->Text(), "");
    EXPECT_FALSE(Field->IsEditing());
}

TEST(TextInputFrameTest, TypedTextCompositionAndWheelSurviveAReplayRoundTrip) {
    InputFrame frame;
    // The typed event follows the composing one, so replaying them in this order leaves no
    // composition. The quotes check that the text form escapes them.
    frame.Events = {InputEvent::Composing("に"), InputEvent::Typed("日本 \"quoted\""),
                    InputEvent::Wheel(-1.5f)};
    auto parsed = InputFrame::FromText(frame.ToText());
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error;
    EXPECT_EQ(*parsed.Frame, frame);

    Input input;
    input.ReplayFrame(*parsed.Frame);
    EXPECT_EQ(input.TypedText(), "日本 \"quoted\"");
    EXPECT_EQ(input.CompositionText(), "") << "committing text ends the composition";
    EXPECT_FLOAT_EQ(input.WheelDelta(), -1.5f);
    // Typed text and wheel movement belong to one frame and are gone when the next begins.
    input.BeginFrame();
    EXPECT_EQ(input.TypedText(), "");
    EXPECT_FLOAT_EQ(input.WheelDelta(), 0.0f);

    // A text event without its text is refused as a parse error.
    EXPECT_FALSE(InputFrame::FromText(R"({"events":[{"type":"TextInput"}]})").IsOk());
    InputFrame broken;
    broken.Events = {InputEvent::Typed("\xff")};
    EXPECT_TRUE(InputFrame::FromText(broken.ToText()).IsOk()) << "bad bytes never throw";
}

} // namespace
