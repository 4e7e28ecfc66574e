#pragma once
// Named input axes ("Horizontal", "Surprise", ...) and what feeds them, read from a JSON
// file so controls can change without touching code. Game code asks for an axis by name
// and never for a particular key.
//
// File format:
//   { "axes": [ { "name": "Horizontal",
//                 "positive": ["Right", "D", "GamepadDPadRight"],
//                 "negative": ["Left", "A"],           // optional
//                 "gamepadAxis": "GamepadLeftX",       // optional
//                 "deadZone": 0.25,                    // optional, [0, 1)
//                 "invert": false } ] }                // optional, flips the gamepad axis

#include "engine/input/KeyNames.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputAxisBinding {
    static constexpr float DEFAULT_DEAD_ZONE = 0.2f;

    std::string Name;
    std::vector<InputButton> Positive;
    std::vector<InputButton> Negative;
    std::optional<SDL_GameControllerAxis> GamepadAxis;
    // Stick travel below this reads 0; the rest is rescaled so a full push still reads 1.
    float DeadZone = DEFAULT_DEAD_ZONE;
    bool IsInverted = false;
};

class InputBindings {
public:
    struct LoadResult;

    static constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;

    // Errors name the source, the axis and the offending value, e.g.
    // `bindings.json: axis "Surprise": unknown key name "Spcae"`.
    static LoadResult Parse(std::string_view jsonText, std::string_view sourceName);
    static LoadResult LoadFile(const std::filesystem::path& path);

    // Adds the axis, replacing one of the same name.
    void Set(InputAxisBinding axis);
    const InputAxisBinding* Find(std::string_view name) const;
    const std::vector<InputAxisBinding>& Axes() const { return _axes; }

private:
    std::vector<InputAxisBinding> _axes;
};

struct InputBindings::LoadResult {
    std::optional<InputBindings> Bindings;
    std::string Error;

    bool IsOk() const { return Bindings.has_value(); }
};

} // namespace engine
