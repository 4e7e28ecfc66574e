/*
 * Checks that the value widgets keep the right value and report it to their listeners the right
 * number of times. One table-driven test calls the setters directly, and the other tests place a
 * single widget at fixed coordinates and feed it simulated pointer and key frames. Listeners write
 * into locals of the test, so a local has to outlive the last change made to its widget. Screen y
 * grows upwards here: a rectangle below another has the smaller y, which the dropdown checks
 * depend on.
 */
#include "engine/ui/Dropdown.h"
#include "engine/ui/OptionSelector.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

class WidgetValueTest : public ui_testing::UiFixture {};

// Each widget: a silent set, a notifying set and the value read back, as text.
struct ValueCase {
    // Used both as the name of the element and as the trace label that tells which row failed.
    const char* Name;
    // Adds the widget, configures it and hooks up a listener that raises the count. It runs first,
    // because the other callbacks fetch the component from the object and use the pointer
    // unchecked.
    std::function<void(GameObject&, int& notified)> Make;
    std::function<void(GameObject&)> SetSilently;
    std::function<void(GameObject&)> SetLoudly;
    std::function<std::string(GameObject&)> Read;
    // Compared with AfterLoud as well as with the widget: equal texts mean that the notifying set
    // changes nothing.
    std::string AfterSilent;
    std::string AfterLoud;
};

TEST_F(WidgetValueTest, SetWithoutNotifyChangesTheValueSilentlyAndSetNotifiesOnce) {
    const ValueCase cases[] = {
        {"Slider",
         [](GameObject& o, int& n) {
             // Whole numbers from 0 to 10: the silent 7.6 rounds to 8 and the loud 42 clamps to
             // 10. The expected texts go through std::to_string too, so both sides carry the same
             // decimals.
             auto& s = o.AddComponent<Slider>();
             s.MinValue = 0;
             s.MaxValue = 10;
             s.IsWholeNumbers = true;
             s.OnValueChanged.AddListener([&n](float) { ++n; });
         },
         [](GameObject& o) { o.GetComponent<Slider>()->SetValueWithoutNotify(7.6f); },
         [](GameObject& o) { o.GetComponent<Slider>()->SetValue(42.0f); },
         [](GameObject& o) { return std::to_string(o.GetComponent<Slider>()->Value()); },
         std::to_string(8.0f), std::to_string(10.0f)},
        {"Toggle",
         [](GameObject& o, int& n) {
             // Turned on silently and then off loudly, so the second set is a real change and must
             // notify.
             o.AddComponent<Toggle>().OnValueChanged.AddListener([&n](bool) { ++n; });
         },
         [](GameObject& o) { o.GetComponent<Toggle>()->SetIsOnWithoutNotify(true); },
         [](GameObject& o) { o.GetComponent<Toggle>()->SetIsOn(false); },
         [](GameObject& o) { return std::string(o.GetComponent<Toggle>()->IsOn() ? "on" : "off"); },
         "on", "off"},
        {"Dropdown",
         [](GameObject& o, int& n) {
             // Values are option indices, while the row reads the caption, so the silent set must
             // also refresh the text that is displayed.
             auto& d = o.AddComponent<Dropdown>();
             d.SetOptions({"English", "한국어", "日本語"});
             d.OnValueChanged.AddListener([&n](int) { ++n; });
         },
         [](GameObject& o) { o.GetComponent<Dropdown>()->SetValueWithoutNotify(2); },
         [](GameObject& o) { o.GetComponent<Dropdown>()->SetValue(9); },
         [](GameObject& o) { return o.GetComponent<Dropdown>()->CaptionText(); }, "日本語",
         "日本語"}, // 9 clamps to the last option: no change, so no notification
        {"TextField",
         [](GameObject& o, int& n) {
             // With a limit of 3, "12345" is cut to "123". The cut text still differs from "1", so
             // it counts as one change.
             auto& f = o.AddComponent<TextField>();
             f.CharacterLimit = 3;
             f.OnValueChanged.AddListener([&n](const std::string&) { ++n; });
         },
         [](GameObject& o) { o.GetComponent<TextField>()->SetTextWithoutNotify("1"); },
         [](GameObject& o) { o.GetComponent<TextField>()->SetText("12345"); },
         [](GameObject& o) { return o.GetComponent<TextField>()->Text(); }, "1", "123"},
        {"OptionSelector",
         [](GameObject& o, int& n) {
             // Value() is the index into Options, not the option's text: "1" stands for the entry
             // "60" and "0" for "30".
             auto& s = o.AddComponent<OptionSelector>();
             s.Options = {"30", "60", "120"};
             s.OnValueChanged.AddListener([&n](int) { ++n; });
         },
         [](GameObject& o) { o.GetComponent<OptionSelector>()->SetValueWithoutNotify(1); },
         [](GameObject& o) { o.GetComponent<OptionSelector>()->SetValue(0); },
         [](GameObject& o) { return std::to_string(o.GetComponent<OptionSelector>()->Value()); },
         "1", "0"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Counts from zero for each widget. The listener keeps a reference to it, so nothing may
        // change that widget's value once its iteration has ended.
        int notified = 0;
        GameObject& object = Element(c.Name, {0, 0}, {200, 50});
        c.Make(object, notified);
        c.SetSilently(object);
        // Read before the loud set, which would otherwise cover up a silent set that did nothing.
        EXPECT_EQ(c.Read(object), c.AfterSilent);
        EXPECT_EQ(notified, 0);
        c.SetLoudly(object);
        EXPECT_EQ(c.Read(object), c.AfterLoud);
        // Only the Dropdown row has equal texts and expects 0; the other rows expect exactly 1.
        const int expected = c.AfterLoud == c.AfterSilent ? 0 : 1;
        EXPECT_EQ(notified, expected);
    }
}

TEST_F(WidgetValueTest, SliderFollowsThePointerAndStaysInRangeWhileDragged) {
    GameObject& object = Element("Volume", {100, 100}, {1000, 40});
    auto& slider = object.AddComponent<Slider>();
    std::vector<float> seen;
    slider.OnValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The slider spans x 100 to 1100, so a press at 350 gives (350 - 100) / 1000 = 0.25.
    Frame({Down({350, 120})});
    Frame({Move({2000, 500})}); // far off the slider: it keeps the pointer, clamped
    Frame({Up({2000, 500})});
    // One entry for the press and one for the move. The release at the same point changes nothing
    // and must not notify.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
    EXPECT_FLOAT_EQ(seen[1], 1.0f);
    // The slider stood at 1.0, so reading 0.0 shows that a NaN is replaced rather than ignored.
    slider.SetValueWithoutNotify(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f) << "a NaN never gets in";
}

TEST_F(WidgetValueTest, DropdownOpensPicksAnOptionAndClosesOnAPressOutside) {
    GameObject& object = Element("Language", {100, 800}, {300, 60});
    auto& dropdown = object.AddComponent<Dropdown>();
    dropdown.SetOptions({"English", "한국어", "日本語"});
    std::vector<int> seen;
    dropdown.OnValueChanged.AddListener([&](int v) { seen.push_back(v); });

    // The box covers x 100 to 400 and y 800 to 860, so this point is inside it.
    Click({200, 830});
    ASSERT_TRUE(dropdown.IsOpen());
    // Asked for while the list is open, to get the place where the option can be clicked.
    const UiRect third = dropdown.OptionRect(2);
    EXPECT_LT(third.Max().y, 800.0f) << "opens below itself";
    Click(third.Center());
    EXPECT_FALSE(dropdown.IsOpen());
    // Exactly one entry: opening the list reported nothing, only the choice did.
    EXPECT_EQ(seen, (std::vector<int>{2}));

    Click({200, 830});
    Click({1500, 100}); // outside: closes, nothing chosen
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(seen.size(), 1u);

    // The same click opened the list twice above, so the flag is what keeps it shut now.
    dropdown.Interactable = false;
    Click({200, 830});
    EXPECT_FALSE(dropdown.IsOpen());
}

TEST_F(WidgetValueTest, ADropdownNearTheBottomOpensUpwardsWithItsFirstOptionOnTop) {
    // The box covers y 10 to 70, which leaves only 10 units beneath it for three options.
    GameObject& object = Element("Language", {100, 10}, {300, 60});
    auto& dropdown = object.AddComponent<Dropdown>();
    dropdown.SetOptions({"English", "한국어", "日本語"});
    Click({200, 40});
    ASSERT_TRUE(dropdown.IsOpen());
    // 70 is the top edge of the box (10 + 60), with one unit of slack. Option 2 is the lowest, so
    // the whole list lies above the box.
    EXPECT_GT(dropdown.OptionRect(2).Min.y, 70.0f - 1.0f) << "above the box";
    EXPECT_GT(dropdown.OptionRect(0).Min.y, dropdown.OptionRect(1).Min.y);
    EXPECT_GT(dropdown.OptionRect(1).Min.y, dropdown.OptionRect(2).Min.y);
    // Positions are compared rather than indices, so the test still holds if the list is laid out
    // in another order.
    const float before = dropdown.OptionRect(dropdown.HighlightedIndex()).Min.y;
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_LT(dropdown.OptionRect(dropdown.HighlightedIndex()).Min.y, before)
        << "Down moves the highlight down the screen";
}

TEST_F(WidgetValueTest, OptionSelectorArrowsStepAndWrap) {
    GameObject& object = Element("Rate", {100, 100}, {400, 60});
    auto& selector = object.AddComponent<OptionSelector>();
    selector.Options = {"30", "60", "120"};
    // A new selector stands at index 0, so one step to the left must land on index 2.
    Click(selector.LeftArrowRect().Center());
    EXPECT_EQ(selector.Value(), 2) << "wraps from the first to the last";
    Click(selector.RightArrowRect().Center());
    EXPECT_EQ(selector.Value(), 0);
    Click({300, 130}); // the label in the middle does nothing
    EXPECT_EQ(selector.Value(), 0);
    // Still at index 0: the same click that wrapped before must now leave the value alone.
    selector.IsWrapping = false;
    Click(selector.LeftArrowRect().Center());
    EXPECT_EQ(selector.Value(), 0);
}

} // namespace
