/*
 * Checks the table that ties button and gamepad axis names to SDL codes, in both directions. One
 * test walks all the names for round trips and duplicates, another pins chosen names to their
 * codes, and the rest cover names and codes with no match and the separate set of axis names.
 */
#include "engine/input/KeyNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using engine::InputButton;
namespace KeyNames = engine::KeyNames;

TEST(KeyNames, EveryNameMapsToOneButtonAndBack) {
    // Holds device and code together, because codes repeat between devices: the left mouse button
    // and the gamepad's B are both 1.
    std::set<std::pair<int, int>> seen;
    for (std::string_view name : KeyNames::AllButtonNames()) {
        auto button = KeyNames::ButtonFromName(name);
        // An assertion, since the lines below dereference the result.
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(KeyNames::NameOf(*button), name);
        EXPECT_TRUE(seen.insert({static_cast<int>(button->Source), button->Code}).second)
            << "two names for one button: " << name;
    }
}

TEST(KeyNames, NamesMeanTheExpectedDeviceCodes) {
    using Device = InputButton::Device;
    // The digits are sampled at 0, 1 and 9 because SDL numbers 0 after 9, so arithmetic starting
    // from 0 would go wrong. The last two rows show that letter case is ignored.
    const struct {
        const char* Name;
        InputButton Expected;
    } cases[] = {
        {"Space", {Device::Keyboard, SDL_SCANCODE_SPACE}},
        {"0", {Device::Keyboard, SDL_SCANCODE_0}},
        {"1", {Device::Keyboard, SDL_SCANCODE_1}},
        {"9", {Device::Keyboard, SDL_SCANCODE_9}},
        {"A", {Device::Keyboard, SDL_SCANCODE_A}},
        {"Z", {Device::Keyboard, SDL_SCANCODE_Z}},
        {"F1", {Device::Keyboard, SDL_SCANCODE_F1}},
        {"F12", {Device::Keyboard, SDL_SCANCODE_F12}},
        {"LeftShift", {Device::Keyboard, SDL_SCANCODE_LSHIFT}},
        {"Escape", {Device::Keyboard, SDL_SCANCODE_ESCAPE}},
        {"MouseLeft", {Device::Mouse, SDL_BUTTON_LEFT}},
        {"MouseRight", {Device::Mouse, SDL_BUTTON_RIGHT}},
        {"MouseMiddle", {Device::Mouse, SDL_BUTTON_MIDDLE}},
        {"GamepadA", {Device::Gamepad, SDL_CONTROLLER_BUTTON_A}},
        {"GamepadStart", {Device::Gamepad, SDL_CONTROLLER_BUTTON_START}},
        {"GamepadRightShoulder", {Device::Gamepad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}},
        {"GamepadDPadLeft", {Device::Gamepad, SDL_CONTROLLER_BUTTON_DPAD_LEFT}},
        {"space", {Device::Keyboard, SDL_SCANCODE_SPACE}},
        {"gamepaddpadright", {Device::Gamepad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}},
    };
    for (const auto& c : cases) {
        auto button = KeyNames::ButtonFromName(c.Name);
        ASSERT_TRUE(button) << c.Name;
        EXPECT_EQ(*button, c.Expected) << c.Name;
    }
}

TEST(KeyNames, UnknownNamesAndUnnamedCodesGiveNothing) {
    // Covers an empty name, a misspelling, a key left unnamed, a bare prefix, a trailing space and
    // an axis name, which is no button.
    for (const char* name : {"", "Spcae", "F13", "Gamepad", "MouseLeft ", "GamepadLeftX"}) {
        EXPECT_FALSE(KeyNames::ButtonFromName(name)) << name;
    }
    // A valid button name, but not a keyboard one, so it has no scancode.
    EXPECT_FALSE(KeyNames::ScancodeFromName("MouseLeft"));
    EXPECT_EQ(KeyNames::ScancodeFromName("Return"), SDL_SCANCODE_RETURN);
    EXPECT_TRUE(KeyNames::NameOfScancode(SDL_SCANCODE_F13).empty());
    EXPECT_TRUE(KeyNames::NameOf({InputButton::Device::Mouse, 99}).empty());
}

TEST(KeyNames, GamepadAxesHaveTheirOwnNames) {
    EXPECT_EQ(KeyNames::GamepadAxisFromName("GamepadLeftX"), SDL_CONTROLLER_AXIS_LEFTX);
    EXPECT_EQ(KeyNames::GamepadAxisFromName("gamepadlefttrigger"), SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    EXPECT_FALSE(KeyNames::GamepadAxisFromName("GamepadA"));
    // Goes through every SDL controller axis, so one left without a name fails here.
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        auto name = KeyNames::NameOfGamepadAxis(static_cast<SDL_GameControllerAxis>(axis));
        EXPECT_EQ(KeyNames::GamepadAxisFromName(name), axis) << name;
    }
}
