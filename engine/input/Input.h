#pragma once
// The per-frame input state the game reads. It takes SDL events (keyboard, mouse, touch,
// game controllers plugged in or out at any time) or the same changes as plain InputEvents
// from scripts and replays, and answers by named axis (bindings file) or by key name.
//
// Frame protocol: call BeginFrame() once per frame before feeding that frame's events. A
// "went down/up this frame" query is then true for exactly one frame per press or release,
// also when a press and its release both arrive within one frame.
//
// Replays: CurrentFrame() is everything the game could read this frame; ReplayFrame() starts
// a frame from such a record instead of from SDL and leaves the same state behind.

#include "engine/input/GamepadDevices.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputFrame.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Input;

// An axis asked for by the same name every frame. The first question in an Input finds its
// binding, later ones use it until that Input's bindings are set again (a copy of an Input,
// or another one, finds it anew).
class InputAxisName {
public:
    explicit InputAxisName(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

private:
    friend class Input;
    std::string _name;
    mutable std::uint64_t _bindingsStamp = 0; // never a real stamp
    mutable const InputAxisBinding* _axis = nullptr;
};

class Input {
public:
    // Keyboard deflection of the horizontal value: a sneak, unless a Sprint button is held.
    static constexpr float SNEAK_DEFLECTION = 0.7f;
    static constexpr float SPRINT_DEFLECTION = 1.0f;
    static constexpr const char* HORIZONTAL_AXIS = "Horizontal";
    static constexpr const char* SPRINT_AXIS = "Sprint";

    struct Touch {
        std::int64_t Id = 0;
        Vector2 Position;
    };

    Input() = default;
    explicit Input(InputBindings bindings) : _bindings(std::move(bindings)) {}

    void SetBindings(InputBindings bindings) {
        _bindings = std::move(bindings);
        _bindingsStamp.Renew();
    }
    const InputBindings& Bindings() const { return _bindings; }

    void BeginFrame();
    // Returns true when the event was input and was taken into account.
    bool HandleEvent(const SDL_Event& event);
    void Apply(const InputEvent& event);
    // Starts a new frame from a recorded one (call instead of BeginFrame + HandleEvent).
    void ReplayFrame(const InputFrame& frame);
    const InputFrame& CurrentFrame() const { return _frame; }

    // Fed by the on-screen joystick widget. The value takes effect at the next BeginFrame, so
    // every reader sees one value per frame whatever order components update in.
    void SetVirtualJoystick(float value, bool bActive);
    // The player's horizontal push in [-1, 1]: the dragged on-screen joystick, else a gamepad
    // stick beyond its dead zone, else the keyboard (sneak, or sprint with Sprint held).
    float HorizontalValue() const;

    // Named axes from the bindings; unknown names are logged once and read 0 / false.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    // The same answers for an axis asked for every frame, without finding it by name.
    float GetAxis(const InputAxisName& axis) const { return AxisValue(FindAxis(axis)); }
    bool GetButton(const InputAxisName& axis) const { return IsHeld(FindAxis(axis)); }
    bool GetButtonDown(const InputAxisName& axis) const { return WentDown(FindAxis(axis)); }
    bool GetButtonUp(const InputAxisName& axis) const { return WentUp(FindAxis(axis)); }

    // Any single button by its name ("Space", "MouseLeft", "GamepadA"); unknown names are
    // logged once and read false.
    bool GetKey(std::string_view keyName) const;
    bool GetKeyDown(std::string_view keyName) const;
    bool GetKeyUp(std::string_view keyName) const;
    // Some key, mouse or gamepad button went down this frame: when none did, every
    // GetKeyDown reads false, so a caller asking about many keys can skip them.
    bool AnyButtonWentDown() const { return _buttonPresses > 0; }

    // The primary pointer: the mouse, or the latest touch. Window pixels, or the space the
    // pointer mapping maps them to (canvas pixels in the game).
    Vector2 PointerPosition() const { return _pointerPosition; }
    bool IsPointerDown() const;
    bool PointerWentDown() const { return _pointerPresses > 0; }
    bool PointerWentUp() const { return _pointerReleases > 0; }
    const std::vector<Touch>& Touches() const { return _touches; }
    // Mouse wheel steps this frame (positive: away from the player).
    float WheelDelta() const { return _wheel; }

    // Text typed this frame (UTF-8, possibly several characters), for text fields. The
    // composition is the IME's unfinished text, kept until the IME changes or ends it.
    const std::string& TypedText() const { return _typedText; }
    const std::string& CompositionText() const { return _composition; }
    // A composition or typed text arrived this frame (an edit that starts later must not
    // pick up what was left of an earlier one).
    bool HasCompositionChanged() const { return _hasCompositionChanged; }

    // Used to turn touch coordinates into pixels when SDL cannot name the touched window.
    void SetWindowSize(Vector2 size) { _windowSize = size; }
    // Maps pointer positions of SDL events (window points) into the game's pointer space
    // (the app maps them to canvas pixels, origin bottom-left, y up) before they apply.
    void SetPointerMapping(std::function<Vector2(Vector2)> mapping) {
        _pointerMapping = std::move(mapping);
    }
    Vector2 WindowSize() const { return _windowSize; }

    std::vector<std::int64_t> ConnectedGamepads() const;
    // The strongest deflection of this axis over all connected gamepads, raw (no dead zone).
    float GetGamepadAxis(SDL_GameControllerAxis axis) const;

private:
    struct ButtonState {
        int Held = 0; // gamepad buttons: how many pads hold it
        int Presses = 0;
        int Releases = 0;
    };
    struct Gamepad {
        std::int64_t Id = 0;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> Buttons{};
        std::array<float, SDL_CONTROLLER_AXIS_MAX> Axes{};
    };

    ButtonState* Slot(InputButton button);
    const ButtonState* Slot(InputButton button) const;
    Gamepad* FindGamepad(std::int64_t id);
    void Press(InputButton button);
    void Release(InputButton button);
    void ApplyButton(const InputEvent& event, bool bDown);
    void ApplyGamepadButton(const InputEvent& event, bool bDown);
    void ApplyFinger(const InputEvent& event);
    void AddGamepad(std::int64_t id);
    void RemoveGamepad(std::int64_t id);
    void MoveGamepadAxis(const InputEvent& event);

    // Numbers these bindings apart from every other Input's and from its own earlier ones,
    // so an InputAxisName knows whether the binding it kept is still one of these.
    struct BindingsStamp {
        std::uint64_t Value = Next();
        BindingsStamp() = default;
        // Moved bindings are new to both sides.
        BindingsStamp(BindingsStamp&& from) noexcept : Value(Next()) { from.Renew(); }
        BindingsStamp& operator=(BindingsStamp&& from) noexcept {
            Renew();
            from.Renew();
            return *this;
        }
        void Renew() { Value = Next(); }
        static std::uint64_t Next() {
            static std::atomic<std::uint64_t> last{0};
            return ++last;
        }
    };

    const InputAxisBinding* FindAxis(std::string_view name) const;
    const InputAxisBinding* FindAxis(const InputAxisName& axis) const {
        if (axis._bindingsStamp != _bindingsStamp.Value) {
            axis._axis = FindAxis(axis._name);
            axis._bindingsStamp = _bindingsStamp.Value;
        }
        return axis._axis;
    }
    float AxisValue(const InputAxisBinding* axis) const;
    bool IsHeld(const InputAxisBinding* axis) const;
    bool WentDown(const InputAxisBinding* axis) const;
    bool WentUp(const InputAxisBinding* axis) const;
    std::optional<InputButton> FindKey(std::string_view keyName) const;
    void ReportOnce(const std::string& message) const;
    float ButtonsValue(const InputAxisBinding& axis) const;
    float GamepadValue(const InputAxisBinding& axis) const;
    bool AnyBound(const InputAxisBinding& axis, int ButtonState::*counter) const;
    bool IsAxisActive(const InputAxisBinding& axis, float magnitude) const;

    InputBindings _bindings;
    BindingsStamp _bindingsStamp;
    InputAxisName _horizontalAxis{HORIZONTAL_AXIS};
    InputAxisName _sprintAxis{SPRINT_AXIS};
    GamepadDevices _devices;
    InputFrame _frame;
    float _pendingJoystickValue = 0.0f;
    bool _isPendingJoystickActive = false;

    std::array<ButtonState, SDL_NUM_SCANCODES> _keys{};
    std::array<ButtonState, 8> _mouse{};
    std::array<ButtonState, SDL_CONTROLLER_BUTTON_MAX> _padButtons{};
    std::vector<Gamepad> _gamepads;
    // Per gamepad axis: strongest deflection when the frame began and the peak within it, so
    // a stick flicked through its dead zone inside one frame still counts as a press.
    std::array<float, SDL_CONTROLLER_AXIS_MAX> _axisAtFrameStart{};
    std::array<float, SDL_CONTROLLER_AXIS_MAX> _axisPeak{};

    Vector2 _pointerPosition;
    std::vector<Touch> _touches;
    std::function<Vector2(Vector2)> _pointerMapping;
    int _pointerPresses = 0;
    // How many buttons are held: with none, no axis has a button held.
    int _heldButtons = 0;
    int _buttonPresses = 0;
    int _buttonReleases = 0;
    int _pointerReleases = 0;
    Vector2 _windowSize;
    float _wheel = 0.0f;
    std::string _typedText;
    std::string _composition;
    bool _hasCompositionChanged = false;

    mutable std::set<std::string, std::less<>> _reported;
    // Key names already looked up (GetKey and friends are asked by name every frame).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    mutable std::unordered_map<std::string, std::optional<InputButton>, NameHash, std::equal_to<>>
        _keysByName;
};

} // namespace engine
