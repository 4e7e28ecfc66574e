#pragma once
// One change of input state, already translated from SDL: the common currency between live
// devices, scripted input and replays. Input consumes these and nothing else, so a recorded
// list of them reproduces a frame exactly.

#include "engine/input/KeyNames.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

struct InputEvent {
    enum class Type {
        ButtonDown,   // Button (+ Device for gamepads, + Position for the mouse)
        ButtonUp,     // same fields as ButtonDown
        PointerMove,  // Position: the mouse moved
        FingerDown,   // Device: finger id, Position
        FingerMove,   // Device: finger id, Position
        FingerUp,     // Device: finger id, Position
        GamepadAdded, // Device: gamepad instance id
        GamepadRemoved,
        GamepadAxis,     // Device, Axis, Value in [-1, 1] (triggers [0, 1])
        TextInput,       // Text: UTF-8 the player typed (a finished IME composition too)
        TextComposition, // Text: the IME's unfinished composition ("" when it ends)
        MouseWheel,      // Value: wheel steps, positive away from the player
    };

    Type Kind = Type::ButtonDown;
    InputButton Button;
    std::int64_t Device = 0;
    Vector2 Position;
    int Axis = SDL_CONTROLLER_AXIS_INVALID; // an SDL_GameControllerAxis; kept as int so a
                                            // replayed value out of range stays defined
    float Value = 0.0f;
    std::string Text;

    bool operator==(const InputEvent&) const = default;

    // Shorthands for scripts and tests.
    static InputEvent KeyDown(SDL_Scancode key) { return Pressed({KEYBOARD, key}, 0); }
    static InputEvent KeyUp(SDL_Scancode key) { return Released({KEYBOARD, key}, 0); }
    static InputEvent MouseDown(int button, Vector2 at) {
        return Mouse(Type::ButtonDown, button, at);
    }
    static InputEvent MouseUp(int button, Vector2 at) { return Mouse(Type::ButtonUp, button, at); }
    static InputEvent PointerMoved(Vector2 at) { return With(Type::PointerMove, {}, 0, at); }
    static InputEvent Finger(Type kind, std::int64_t finger, Vector2 at) {
        return With(kind, {}, finger, at);
    }
    static InputEvent PadAdded(std::int64_t pad) { return With(Type::GamepadAdded, {}, pad); }
    static InputEvent PadRemoved(std::int64_t pad) { return With(Type::GamepadRemoved, {}, pad); }
    static InputEvent PadDown(std::int64_t pad, SDL_GameControllerButton button) {
        return Pressed({InputButton::Device::Gamepad, button}, pad);
    }
    static InputEvent PadUp(std::int64_t pad, SDL_GameControllerButton button) {
        return Released({InputButton::Device::Gamepad, button}, pad);
    }
    static InputEvent PadAxis(std::int64_t pad, SDL_GameControllerAxis axis, float value) {
        InputEvent event = With(Type::GamepadAxis, {}, pad);
        event.Axis = axis;
        event.Value = value;
        return event;
    }

    static InputEvent Typed(std::string text) { return WithText(Type::TextInput, std::move(text)); }
    static InputEvent Composing(std::string text) {
        return WithText(Type::TextComposition, std::move(text));
    }
    static InputEvent Wheel(float steps) {
        InputEvent event = With(Type::MouseWheel, {}, 0);
        event.Value = steps;
        return event;
    }

private:
    static InputEvent WithText(Type kind, std::string text) {
        InputEvent event = With(kind, {}, 0);
        event.Text = std::move(text);
        return event;
    }
    static constexpr InputButton::Device KEYBOARD = InputButton::Device::Keyboard;
    static InputEvent With(Type kind, InputButton button, std::int64_t device, Vector2 at = {}) {
        InputEvent event;
        event.Kind = kind;
        event.Button = button;
        event.Device = device;
        event.Position = at;
        return event;
    }
    static InputEvent Pressed(InputButton button, std::int64_t device) {
        return With(Type::ButtonDown, button, device);
    }
    static InputEvent Released(InputButton button, std::int64_t device) {
        return With(Type::ButtonUp, button, device);
    }
    static InputEvent Mouse(Type kind, int button, Vector2 at) {
        return With(kind, {InputButton::Device::Mouse, button}, 0, at);
    }
};

} // namespace engine
