/*
 * Checks how axis bindings are read from JSON, from a text or from a file, and how they are looked
 * up and replaced by name. Parsing gives a result that holds either the bindings or an error text,
 * so the tests ask IsOk before they use the bindings. Bad input is compared with the full message,
 * which makes the wording part of what is promised to whoever edits a bindings file. The last test
 * loads the game's own file and fails if an axis the game asks for has gone missing.
 */
#include "engine/input/InputBindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using engine::InputBindings;
using engine::InputButton;

namespace {

// Wraps the fields under test in an otherwise valid document with one named axis, so the error can
// come from nothing but those fields.
std::string OneAxis(const std::string& body) {
    return R"({"axes": [{"name": "Surprise", )" + body + "}]}";
}

} // namespace

TEST(InputBindings, ReadsButtonsOfEveryKindAndTheGamepadAxis) {
    auto loaded = InputBindings::Parse(R"({"axes": [
        {"name": "Horizontal", "positive": ["Right", "GamepadDPadRight"], "negative": ["A"],
         "gamepadAxis": "GamepadLeftX", "deadZone": 0.25, "invert": true},
        {"name": "Surprise", "positive": ["Space", "MouseLeft", "GamepadA"]}]})",
                                       "bindings.json");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;

    const auto* horizontal = loaded.Bindings->Find("Horizontal");
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(horizontal->Positive.size(), 2u);
    // The letter "A" is a keyboard key, while "GamepadA" below is a pad button. The device is
    // compared along with the code because codes of different devices may share a number.
    EXPECT_EQ(horizontal->Negative.at(0),
              (InputButton{InputButton::Device::Keyboard, SDL_SCANCODE_A}));
    EXPECT_EQ(horizontal->GamepadAxis, SDL_CONTROLLER_AXIS_LEFTX);
    EXPECT_FLOAT_EQ(horizontal->DeadZone, 0.25f);
    EXPECT_TRUE(horizontal->IsInverted);

    const auto* surprise = loaded.Bindings->Find("Surprise");
    ASSERT_NE(surprise, nullptr);
    EXPECT_EQ(surprise->Positive.at(1).Source, InputButton::Device::Mouse);
    EXPECT_EQ(surprise->Positive.at(2).Source, InputButton::Device::Gamepad);
    // An axis without a stick has no value here at all, which is distinct from being bound to the
    // axis numbered 0.
    EXPECT_FALSE(surprise->GamepadAxis);
    // A field left out of the JSON takes its default, and the axis is still accepted.
    EXPECT_FLOAT_EQ(surprise->DeadZone, engine::InputAxisBinding::DEFAULT_DEAD_ZONE);
    EXPECT_EQ(loaded.Bindings->Find("Jump"), nullptr);
}

TEST(InputBindings, ErrorsNameTheFileTheAxisAndTheBadValue) {
    // Each row breaks one rule. "GamepadA" is a good button name but is refused as an axis; a
    // misspelt field is an error and is not skipped, or "postive" would quietly leave the axis
    // without buttons. A dead zone of 1.0 sits exactly on the excluded end of the range. An axis
    // with no name is called by its place, counted from 1.
    const struct {
        std::string Text;
        std::string Error;
    } cases[] = {
        {OneAxis(R"("positive": ["Space", "Spcae"])"),
         R"(bindings.json: axis "Surprise": unknown key name "Spcae")"},
        {OneAxis(R"("positive": ["Space"], "negative": ["GamepadZ"])"),
         R"(bindings.json: axis "Surprise": unknown key name "GamepadZ")"},
        {OneAxis(R"("gamepadAxis": "GamepadA")"),
         R"(bindings.json: axis "Surprise": unknown gamepad axis name "GamepadA")"},
        {OneAxis(R"("postive": ["Space"])"),
         R"(bindings.json: axis "Surprise": unknown field "postive")"},
        {OneAxis(R"("positive": "Space")"),
         R"(bindings.json: axis "Surprise": "positive" must be a list of key names)"},
        {OneAxis(R"("positive": ["Space"], "deadZone": 1.0)"),
         R"(bindings.json: axis "Surprise": "deadZone" must be a number from 0 up to (not including) 1)"},
        {OneAxis(R"("positive": [])"),
         R"(bindings.json: axis "Surprise": has no buttons and no gamepad axis)"},
        {R"({"axes": [{"name": "A", "positive": ["A"]}, {"name": "A", "positive": ["B"]}]})",
         R"(bindings.json: axis "A": defined twice)"},
        {R"({"axes": [{"positive": ["A"]}]})", R"(bindings.json: axis #1: needs a "name" text)"},
        {R"({"axis": []})", R"(bindings.json: expected an object with an "axes" list)"},
        {R"([1, 2])", R"(bindings.json: expected an object with an "axes" list)"},
    };
    for (const auto& c : cases) {
        auto loaded = InputBindings::Parse(c.Text, "bindings.json");
        EXPECT_FALSE(loaded.IsOk()) << c.Text;
        EXPECT_EQ(loaded.Error, c.Error) << c.Text;
    }
}

TEST(InputBindings, BrokenJsonAndMissingFilesAreErrorsNotCrashes) {
    auto broken = InputBindings::Parse(R"({"axes": [ )", "bindings.json");
    EXPECT_FALSE(broken.IsOk());
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the message begins with that text. The parser's own details after it are left open.
    EXPECT_EQ(broken.Error.rfind("bindings.json: not valid JSON", 0), 0u) << broken.Error;

    auto missing = InputBindings::LoadFile("/nonexistent/bindings.json");
    EXPECT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.Error, "/nonexistent/bindings.json: cannot be opened");
}

TEST(InputBindings, SetReplacesAnAxisOfTheSameName) {
    InputBindings bindings;
    // The values after the name are the positive buttons, the negative buttons, the gamepad axis,
    // the dead zone and the inversion.
    bindings.Set({"Pause", {{InputButton::Device::Keyboard, SDL_SCANCODE_P}}, {}, {}, 0.2f, false});
    bindings.Set(
        {"Pause", {{InputButton::Device::Keyboard, SDL_SCANCODE_ESCAPE}}, {}, {}, 0.2f, false});
    // A single axis must remain, holding the second key: the new binding takes the place of the
    // old one and the buttons of the two are not merged.
    ASSERT_EQ(bindings.Axes().size(), 1u);
    EXPECT_EQ(bindings.Find("Pause")->Positive.at(0).Code, SDL_SCANCODE_ESCAPE);
}

TEST(InputBindings, TheGamesDefaultFileHasEveryAxisItUses) {
    // Reads the file from the source assets, so a change to the shipped bindings is tested without
    // a copy that could fall behind.
    auto loaded =
        InputBindings::LoadFile(std::string(CANDY_SOURCE_ASSETS) + "/input/bindings.json");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    for (const char* name :
         {"Horizontal", "Sprint", "Surprise", "Interact", "Pause", "Submit", "Cancel"}) {
        EXPECT_NE(loaded.Bindings->Find(name), nullptr) << name;
    }
    const auto& pause = loaded.Bindings->Find("Pause")->Positive;
    // Turns the name into a button the way the parser's names are understood, then looks for it in
    // the list. The name must be a known one, since the result is used without a check.
    auto has = [&](const char* key) {
        auto button = engine::KeyNames::ButtonFromName(key);
        return std::find(pause.begin(), pause.end(), *button) != pause.end();
    };
    EXPECT_TRUE(has("P"));
    EXPECT_TRUE(has("Escape"));
    EXPECT_EQ(loaded.Bindings->Find("Horizontal")->GamepadAxis, SDL_CONTROLLER_AXIS_LEFTX);
}
