#pragma once
// Human-readable names for everything a player can press or push: keyboard keys, mouse
// buttons, gamepad buttons and gamepad axes. Binding files and replays use these names,
// so they stay readable and do not depend on SDL's numbering.

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One pressable thing on one kind of device. For the keyboard the code is an SDL_Scancode,
// for the mouse an SDL mouse button (SDL_BUTTON_LEFT...), for a gamepad an
// SDL_GameControllerButton.
struct InputButton {
    enum class Device { Keyboard, Mouse, Gamepad };

    Device Source = Device::Keyboard;
    int Code = 0;

    constexpr bool operator==(const InputButton&) const = default;
};

namespace KeyNames {

// Name lookups ignore case ("space" finds "Space"); the names returned are canonical.
std::optional<InputButton> ButtonFromName(std::string_view name);
std::optional<SDL_Scancode> ScancodeFromName(std::string_view name);
std::optional<SDL_GameControllerAxis> GamepadAxisFromName(std::string_view name);

// Empty for codes that have no name here.
std::string_view NameOf(InputButton button);
std::string_view NameOfScancode(SDL_Scancode scancode);
std::string_view NameOfGamepadAxis(SDL_GameControllerAxis axis);

// Every known button name, for error messages and tools.
std::vector<std::string_view> AllButtonNames();

} // namespace KeyNames
} // namespace engine
