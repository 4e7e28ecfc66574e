/*
 * Maps names to SDL codes and back. Buttons builds one table of keyboard, mouse and gamepad
 * buttons on first use, and two indexes are derived from it: lowered name to button, and button to
 * canonical name. The lookups go through these indexes, so a new button needs a single entry in
 * the table. Gamepad axes live in a small array of their own that is searched linearly. After they
 * are built, the tables never change, and the returned views rely on that.
 */
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <unordered_map>

namespace engine::KeyNames {
namespace {

struct NamedButton {
    std::string Name;
    InputButton Button;
};

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
std::string Lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void AddKey(std::vector<NamedButton>& out, std::string name, SDL_Scancode code) {
    out.push_back({std::move(name), {InputButton::Device::Keyboard, static_cast<int>(code)}});
}

void AddKeyboard(std::vector<NamedButton>& out) {
    // Relies on SDL numbering the letters without gaps from A to Z: i = 2 gives "C" and
    // SDL_SCANCODE_A + 2, which is SDL_SCANCODE_C.
    for (int i = 0; i < 26; ++i) {
        AddKey(out, std::string(1, static_cast<char>('A' + i)),
               static_cast<SDL_Scancode>(SDL_SCANCODE_A + i));
    }
    // SDL numbers the digit row 1..9 then 0.
    AddKey(out, "0", SDL_SCANCODE_0);
    // The name is i and the code is i - 1 steps past the key 1, so "9" lands on SDL_SCANCODE_1 +
    // 8. Zero needs its own line above, because counting back from 1 would not reach it.
    for (int i = 1; i <= 9; ++i) {
        AddKey(out, std::to_string(i), static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i - 1));
    }
    // The run has to stop at 12: SDL places F13 and later in a separate block, so counting on from
    // F1 would name the wrong keys.
    for (int i = 1; i <= 12; ++i) {
        AddKey(out, "F" + std::to_string(i), static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i - 1));
    }
    // The keypad is numbered like the digit row, with 0 after 9, so it is also added apart from
    // the loop.
    AddKey(out, "Keypad0", SDL_SCANCODE_KP_0);
    for (int i = 1; i <= 9; ++i) {
        AddKey(out, "Keypad" + std::to_string(i),
               static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i - 1));
    }
    const std::pair<const char*, SDL_Scancode> named[] = {
        {"Left", SDL_SCANCODE_LEFT},
        {"Right", SDL_SCANCODE_RIGHT},
        {"Up", SDL_SCANCODE_UP},
        {"Down", SDL_SCANCODE_DOWN},
        {"Space", SDL_SCANCODE_SPACE},
        {"Return", SDL_SCANCODE_RETURN},
        {"Escape", SDL_SCANCODE_ESCAPE},
        {"Tab", SDL_SCANCODE_TAB},
        {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Delete", SDL_SCANCODE_DELETE},
        {"Insert", SDL_SCANCODE_INSERT},
        {"Home", SDL_SCANCODE_HOME},
        {"End", SDL_SCANCODE_END},
        {"PageUp", SDL_SCANCODE_PAGEUP},
        {"PageDown", SDL_SCANCODE_PAGEDOWN},
        {"LeftShift", SDL_SCANCODE_LSHIFT},
        {"RightShift", SDL_SCANCODE_RSHIFT},
        {"LeftCtrl", SDL_SCANCODE_LCTRL},
        {"RightCtrl", SDL_SCANCODE_RCTRL},
        {"LeftAlt", SDL_SCANCODE_LALT},
        {"RightAlt", SDL_SCANCODE_RALT},
        {"CapsLock", SDL_SCANCODE_CAPSLOCK},
        {"Minus", SDL_SCANCODE_MINUS},
        {"Equals", SDL_SCANCODE_EQUALS},
        {"LeftBracket", SDL_SCANCODE_LEFTBRACKET},
        {"RightBracket", SDL_SCANCODE_RIGHTBRACKET},
        {"Backslash", SDL_SCANCODE_BACKSLASH},
        {"Semicolon", SDL_SCANCODE_SEMICOLON},
        {"Apostrophe", SDL_SCANCODE_APOSTROPHE},
        {"Grave", SDL_SCANCODE_GRAVE},
        {"Comma", SDL_SCANCODE_COMMA},
        {"Period", SDL_SCANCODE_PERIOD},
        {"Slash", SDL_SCANCODE_SLASH},
        {"KeypadEnter", SDL_SCANCODE_KP_ENTER},
        {"KeypadPlus", SDL_SCANCODE_KP_PLUS},
        {"KeypadMinus", SDL_SCANCODE_KP_MINUS},
    };
    for (const auto& [name, code] : named) {
        AddKey(out, name, code);
    }
}

// Mouse codes are small numbers that overlap with keyboard scancodes, so the device stored beside
// the code is what tells the two apart.
void AddMouse(std::vector<NamedButton>& out) {
    const std::pair<const char*, int> named[] = {
        {"MouseLeft", SDL_BUTTON_LEFT},   {"MouseMiddle", SDL_BUTTON_MIDDLE},
        {"MouseRight", SDL_BUTTON_RIGHT}, {"MouseX1", SDL_BUTTON_X1},
        {"MouseX2", SDL_BUTTON_X2},
    };
    for (const auto& [name, code] : named) {
        out.push_back({name, {InputButton::Device::Mouse, code}});
    }
}

void AddGamepad(std::vector<NamedButton>& out) {
    const std::pair<const char*, SDL_GameControllerButton> named[] = {
        {"GamepadA", SDL_CONTROLLER_BUTTON_A},
        {"GamepadB", SDL_CONTROLLER_BUTTON_B},
        {"GamepadX", SDL_CONTROLLER_BUTTON_X},
        {"GamepadY", SDL_CONTROLLER_BUTTON_Y},
        {"GamepadBack", SDL_CONTROLLER_BUTTON_BACK},
        {"GamepadGuide", SDL_CONTROLLER_BUTTON_GUIDE},
        {"GamepadStart", SDL_CONTROLLER_BUTTON_START},
        {"GamepadLeftStick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
        {"GamepadRightStick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        {"GamepadLeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {"GamepadRightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {"GamepadDPadUp", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"GamepadDPadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"GamepadDPadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"GamepadDPadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    for (const auto& [name, code] : named) {
        out.push_back({name, {InputButton::Device::Gamepad, static_cast<int>(code)}});
    }
}

// Built on the first call and constant from then on. NamesByButton keeps views into these strings,
// so the vector must not grow or change afterwards.
const std::vector<NamedButton>& Buttons() {
    static const std::vector<NamedButton> table = [] {
        std::vector<NamedButton> out;
        AddKeyboard(out);
        AddMouse(out);
        AddGamepad(out);
        return out;
    }();
    return table;
}

// The keys are lowered here and ButtonFromName lowers its argument, which is what makes the lookup
// ignore case. With emplace the first of two equal names wins, so two names that differ only in
// case would hide the later one.
const std::unordered_map<std::string, InputButton>& ButtonsByLoweredName() {
    static const auto map = [] {
        std::unordered_map<std::string, InputButton> out;
        for (const auto& entry : Buttons()) {
            out.emplace(Lowered(entry.Name), entry.Button);
        }
        return out;
    }();
    return map;
}

// Ordered by (device, code) so reverse lookups need no hash for the button type.
const std::map<std::pair<int, int>, std::string_view>& NamesByButton() {
    // The views point into the strings owned by Buttons(). That table is a function static
    // finished before this map, so it is also destroyed after it and the views never outlive their
    // text.
    static const auto map = [] {
        std::map<std::pair<int, int>, std::string_view> out;
        for (const auto& entry : Buttons()) {
            // If a button ever gets a second name, emplace keeps the earlier one, so the order of
            // the table decides which name NameOf returns.
            out.emplace(std::pair{static_cast<int>(entry.Button.Source), entry.Button.Code},
                        entry.Name);
        }
        return out;
    }();
    return map;
}

// Kept apart from the buttons, so ButtonFromName finds nothing for "GamepadLeftX". The names are
// literals, so views of them stay valid for the whole run.
constexpr std::pair<const char*, SDL_GameControllerAxis> GAMEPAD_AXES[] = {
    {"GamepadLeftX", SDL_CONTROLLER_AXIS_LEFTX},
    {"GamepadLeftY", SDL_CONTROLLER_AXIS_LEFTY},
    {"GamepadRightX", SDL_CONTROLLER_AXIS_RIGHTX},
    {"GamepadRightY", SDL_CONTROLLER_AXIS_RIGHTY},
    {"GamepadLeftTrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {"GamepadRightTrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

} // namespace

std::optional<InputButton> ButtonFromName(std::string_view name) {
    const auto& map = ButtonsByLoweredName();
    auto found = map.find(Lowered(name));
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The device check matters because the code alone is ambiguous: "MouseLeft" resolves to a button,
// but its code read as a scancode would mean some unrelated value.
std::optional<SDL_Scancode> ScancodeFromName(std::string_view name) {
    auto button = ButtonFromName(name);
    if (!button || button->Source != InputButton::Device::Keyboard) {
        return std::nullopt;
    }
    return static_cast<SDL_Scancode>(button->Code);
}

std::optional<SDL_GameControllerAxis> GamepadAxisFromName(std::string_view name) {
    const std::string lowered = Lowered(name);
    for (const auto& [axisName, axis] : GAMEPAD_AXES) {
        if (Lowered(axisName) == lowered) {
            return axis;
        }
    }
    return std::nullopt;
}

// The returned view refers to the static table and needs no copy while the program runs. Callers
// such as SdlEvents test it for empty to learn whether a button can be named at all.
std::string_view NameOf(InputButton button) {
    const auto& map = NamesByButton();
    auto found = map.find({static_cast<int>(button.Source), button.Code});
    return found == map.end() ? std::string_view{} : found->second;
}

std::string_view NameOfScancode(SDL_Scancode scancode) {
    return NameOf({InputButton::Device::Keyboard, static_cast<int>(scancode)});
}

std::string_view NameOfGamepadAxis(SDL_GameControllerAxis axis) {
    for (const auto& [axisName, code] : GAMEPAD_AXES) {
        if (code == axis) {
            return axisName;
        }
    }
    return {};
}

// Follows the order of the table: keyboard, then mouse, then gamepad. The vector is new on each
// call, but its views share the table's strings.
std::vector<std::string_view> AllButtonNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : Buttons()) {
        names.push_back(entry.Name);
    }
    return names;
}

} // namespace engine::KeyNames
