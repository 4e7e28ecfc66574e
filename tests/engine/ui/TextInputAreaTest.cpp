/*
 * Checks that platform text input is on just while a field is edited and that its area follows the
 * field on screen. The field reports itself to TextInputArea, which turns canvas rectangles into
 * window ones through the mapping installed in SetUp. That mapping and the active state outlive a
 * single test, so TearDown resets both.
 */
#include "engine/ui/TextInputArea.h"

#include "engine/ui/TextField.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The program's mapping for a 960x540 window showing the 1920x1080 canvas: half size,
// y down.
UiRect HalfSizeWindow(const UiRect& canvas) {
    // Window y counts from the top, so the rectangle's upper edge becomes its minimum. The field
    // at (100, 100) sized 600x80 has its top at 180: (1080 - 180) / 2 = 450, giving (50, 450)
    // sized 300x40.
    return {{canvas.Min.x / 2, (1080 - canvas.Max().y) / 2},
            {canvas.Size.x / 2, canvas.Size.y / 2}};
}

class TextInputAreaTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        TextInputArea::SetCanvasToWindow(HalfSizeWindow);
        Field = &Element("Name", {100, 100}, {600, 80}).AddComponent<TextField>();
    }
    void TearDown() override {
        TextInputArea::End();
        TextInputArea::SetCanvasToWindow({});
        UiFixture::TearDown();
    }

    TextField* Field = nullptr;
};

TEST_F(TextInputAreaTest, EditingSwitchesTextInputOnWithTheCandidateWindowAtTheField) {
    EXPECT_FALSE(TextInputArea::IsActive()) << "off while nobody types: the keys are the game's";
    Click({300, 140});
    ASSERT_TRUE(Field->IsEditing());
    EXPECT_TRUE(TextInputArea::IsActive());
    ASSERT_TRUE(TextInputArea::WindowArea());
    EXPECT_EQ(*TextInputArea::WindowArea(), (UiRect{{50, 450}, {300, 40}}));

    // The field moves while it is edited (a panel slides): the window follows.
    Field->GetComponent<RectTransform>()->AnchoredPosition = {300, 500};
    Frame({InputEvent::Composing("ㅎ")});
    // The top is now 500 + 80 = 580, and (1080 - 580) / 2 = 250.
    EXPECT_EQ(*TextInputArea::WindowArea(), (UiRect{{150, 250}, {300, 40}}));

    Tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(TextInputArea::IsActive());
    EXPECT_FALSE(TextInputArea::WindowArea());
}

TEST_F(TextInputAreaTest, AFieldSwitchedOffOrGoneWhileEditedEndsTextInput) {
    int ends = 0;
    Field->OnEndEdit.AddListener([&](const std::string&) { ++ends; });
    Click({300, 140});
    ASSERT_TRUE(TextInputArea::IsActive());
    // Takes effect at once: the checks below run without a frame in between.
    Field->GetGameObject().SetActive(false);
    EXPECT_FALSE(TextInputArea::IsActive());
    EXPECT_FALSE(Field->IsEditing());
    EXPECT_EQ(ends, 0) << "switching a field off is not the player confirming it";

    Field->GetGameObject().SetActive(true);
    Click({300, 140});
    ASSERT_TRUE(TextInputArea::IsActive());
    Destroy(Field->GetGameObject());
    // The destroyed object goes away during a frame, so text input is checked after one.
    Frame();
    EXPECT_FALSE(TextInputArea::IsActive());
}

} // namespace
