/*
 * Turns device events into per-frame state and answers the game's questions from it. SDL events
 * are translated in HandleEvent and land in Apply, and replayed ones go there directly, so both
 * change state by the same code. Apply records an event in _frame and then updates the button
 * tables, gamepads, touches, pointer or text. Held state lasts across frames, while the press and
 * release counters, wheel and typed text start over in BeginFrame, which therefore has to run
 * before a frame's events. Named-axis queries combine the bound buttons with the strongest stick.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/SdlEvents.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using Type = InputEvent::Type;

// ---- frame boundary and event intake ----

void Input::BeginFrame() {
    // Only the counters are reset. Held has to survive the frame change, or a button kept down
    // would read as released.
    auto clear = [](auto& states) {
        for (auto& state : states) {
            state.Presses = 0;
            state.Releases = 0;
        }
    };
    // Every press and release of a button goes through Press or Release, which count them:
    // in the many frames without any, the tables are clear already.
    if (_buttonPresses > 0 || _buttonReleases > 0) {
        clear(_keys);
        clear(_mouse);
        clear(_padButtons);
    }
    _pointerPresses = 0;
    _pointerReleases = 0;
    _buttonPresses = 0;
    _buttonReleases = 0;
    _wheel = 0.0f;
    _typedText.clear();
    _hasCompositionChanged = false;
    // Stick positions carry over, so the new frame starts from the current deflection, and the
    // peak starts there too. A stick already pushed then does not look like a fresh press in
    // WentDown.
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        const float now = std::fabs(GetGamepadAxis(static_cast<SDL_GameControllerAxis>(axis)));
        _axisAtFrameStart[axis] = now;
        _axisPeak[axis] = now;
    }
    // The new record starts without events and takes the joystick value set before this call.
    // Apply appends to it during the frame.
    _frame = InputFrame{{}, _pendingJoystickValue, _isPendingJoystickActive};
}

bool Input::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Without an id from Open no gamepad is added and the event counts as not handled.
        auto id = _devices.Open(event.cdevice.which);
        if (id) {
            Apply(InputEvent::PadAdded(*id));
        }
        return id.has_value();
    }
    // Unlike an added device, a removed one does not return here: the event goes on to the
    // translation below after its device is closed.
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        _devices.Close(event.cdevice.which);
    }
    auto translated = SdlEvents::Translate(event, _windowSize);
    if (!translated) {
        return false;
    }
    const bool hasPosition = translated->Kind == InputEvent::Type::PointerMove ||
                             translated->Kind == InputEvent::Type::FingerDown ||
                             translated->Kind == InputEvent::Type::FingerMove ||
                             translated->Kind == InputEvent::Type::FingerUp ||
                             translated->Button.Source == InputButton::Device::Mouse;
    // Mapping happens before Apply, so the recorded event holds the mapped position. ReplayFrame
    // feeds Apply directly and so does not map it a second time.
    if (_pointerMapping && hasPosition) {
        translated->Position = _pointerMapping(translated->Position);
    }
    Apply(*translated);
    return true;
}

void Input::Apply(const InputEvent& event) {
    // A broken number from a device means nothing the game could use, and a recording could
    // not write it down (JSON has no NaN): such an event counts as none.
    if (!std::isfinite(event.Value) || !std::isfinite(event.Position.x) ||
        !std::isfinite(event.Position.y)) {
        return;
    }
    // The event is recorded before its effect is known, so a key repeat or an event of an unknown
    // gamepad is in the record too. On replay the same checks drop it again.
    _frame.Events.push_back(event);
    switch (event.Kind) {
    case Type::ButtonDown:
    case Type::ButtonUp:
        ApplyButton(event, event.Kind == Type::ButtonDown);
        break;
    case Type::PointerMove:
        _pointerPosition = event.Position;
        break;
    case Type::FingerDown:
    case Type::FingerMove:
    case Type::FingerUp:
        ApplyFinger(event);
        break;
    case Type::GamepadAdded:
        AddGamepad(event.Device);
        break;
    case Type::GamepadRemoved:
        RemoveGamepad(event.Device);
        break;
    case Type::GamepadAxis:
        MoveGamepadAxis(event);
        break;
    case Type::TextInput:
        // Typed text is appended because several events can arrive in one frame. It also ends the
        // composition, so the unfinished text is not shown beside the finished one.
        _typedText += event.Text;
        _composition.clear();
        _hasCompositionChanged = true;
        break;
    case Type::TextComposition:
        _composition = event.Text;
        _hasCompositionChanged = true;
        break;
    case Type::MouseWheel:
        if (std::isfinite(event.Value)) {
            _wheel += event.Value;
        }
        break;
    }
}

namespace {

// A value that is not finite becomes 0 before clamping, so infinity reads as no push, not as a
// full one; 1.7 becomes 1.
float SafeJoystickValue(float value) {
    return Mathf::Clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
}

} // namespace

// BeginFrame fills in the pending joystick value first, and the recorded one then overwrites it.
// The record must not be this Input's own CurrentFrame(), because BeginFrame replaces that object
// and its events would be gone before the loop.
void Input::ReplayFrame(const InputFrame& frame) {
    BeginFrame();
    _frame.JoystickValue = SafeJoystickValue(frame.JoystickValue);
    _frame.IsJoystickActive = frame.IsJoystickActive;
    for (const auto& event : frame.Events) {
        Apply(event);
    }
}

// The pending pair is not cleared by BeginFrame: one call holds for all later frames until another
// call changes it, and the last call before a frame begins wins.
void Input::SetVirtualJoystick(float value, bool bActive) {
    _pendingJoystickValue = SafeJoystickValue(value);
    _isPendingJoystickActive = bActive;
}

// ---- state changes ----

Input::ButtonState* Input::Slot(InputButton button) {
    // Casting const away is allowed here because this overload runs only on a non-const Input. The
    // bounds checks stay in one place.
    return const_cast<ButtonState*>(std::as_const(*this).Slot(button));
}

// Returns null for a code outside its table or a source without one, so callers test the pointer
// before using it. With eight mouse entries, for example, code 7 has a slot and code 8 has none.
const Input::ButtonState* Input::Slot(InputButton button) const {
    auto in = [&](const auto& table) -> const ButtonState* {
        const bool isInside = button.Code >= 0 && button.Code < static_cast<int>(table.size());
        return isInside ? &table[static_cast<size_t>(button.Code)] : nullptr;
    };
    switch (button.Source) {
    case InputButton::Device::Keyboard:
        return in(_keys);
    case InputButton::Device::Mouse:
        return in(_mouse);
    case InputButton::Device::Gamepad:
        return in(_padButtons);
    }
    return nullptr;
}

// When two pads press the same button, Held goes 1, 2 and back 1, 0, yet Presses and Releases each
// grow by one. _heldButtons counts distinct buttons, not pads.
void Input::Press(InputButton button) {
    // Several gamepads may hold one button; it goes down with the first and up with the last.
    if (ButtonState* state = Slot(button); state && state->Held++ == 0) {
        ++state->Presses;
        ++_buttonPresses;
        ++_heldButtons;
    }
}

void Input::Release(InputButton button) {
    // The check for Held > 0 ignores a release without a press, which would otherwise drive the
    // count below zero and swallow the next press.
    if (ButtonState* state = Slot(button); state && state->Held > 0 && --state->Held == 0) {
        ++state->Releases;
        ++_buttonReleases;
        --_heldButtons;
    }
}

void Input::ApplyButton(const InputEvent& event, bool bDown) {
    // Gamepad buttons branch off before the repeat check below, which would drop the press of a
    // second pad while the first still holds the button.
    if (event.Button.Source == InputButton::Device::Gamepad) {
        ApplyGamepadButton(event, bDown);
        return;
    }
    const ButtonState* state = Slot(event.Button);
    if (!state || (bDown && state->Held > 0)) {
        return; // unknown code, or a second press without a release (key repeat)
    }
    bDown ? Press(event.Button) : Release(event.Button);
    if (event.Button.Source == InputButton::Device::Mouse) {
        // A click brings its own position, so the pointer is at the clicked spot even if no motion
        // event came first.
        _pointerPosition = event.Position;
        if (event.Button.Code == SDL_BUTTON_LEFT) {
            // Pointer counters are kept apart from the button counters because touches feed them
            // as well.
            ++(bDown ? _pointerPresses : _pointerReleases);
        }
    }
}

void Input::ApplyGamepadButton(const InputEvent& event, bool bDown) {
    Gamepad* pad = FindGamepad(event.Device);
    const int code = event.Button.Code;
    // The range check comes before the array access. Dropping events that change nothing for this
    // pad means it adds at most one to the shared Held count, which RemoveGamepad relies on.
    if (!pad || code < 0 || code >= SDL_CONTROLLER_BUTTON_MAX || pad->Buttons[code] == bDown) {
        return;
    }
    pad->Buttons[code] = bDown;
    bDown ? Press(event.Button) : Release(event.Button);
}

// A second FingerDown with a known id only moves the touch and counts no new press. The position
// is taken from the event at the end, since push_back and erase invalidate the iterator.
void Input::ApplyFinger(const InputEvent& event) {
    auto found = std::find_if(_touches.begin(), _touches.end(),
                              [&](const Touch& touch) { return touch.Id == event.Device; });
    if (event.Kind == Type::FingerDown && found == _touches.end()) {
        _touches.push_back({event.Device, event.Position});
        ++_pointerPresses;
    } else if (found == _touches.end()) {
        return; // motion or release of a finger that never went down here
    } else if (event.Kind == Type::FingerUp) {
        _touches.erase(found);
        ++_pointerReleases;
    } else {
        found->Position = event.Position;
    }
    _pointerPosition = event.Position;
}

// The pointer leads into the _gamepads vector and is good only until a pad is added or removed.
Input::Gamepad* Input::FindGamepad(std::int64_t id) {
    auto found = std::find_if(_gamepads.begin(), _gamepads.end(),
                              [id](const Gamepad& pad) { return pad.Id == id; });
    return found == _gamepads.end() ? nullptr : &*found;
}

void Input::AddGamepad(std::int64_t id) {
    // A pad that is already known is left alone, so its held buttons and stick positions are not
    // reset under the shared counts.
    if (!FindGamepad(id)) {
        _gamepads.push_back(Gamepad{id, {}, {}});
    }
}

void Input::RemoveGamepad(std::int64_t id) {
    Gamepad* pad = FindGamepad(id);
    if (!pad) {
        return;
    }
    // Buttons the pad still held are released first. Otherwise their shared Held counts would
    // never return to zero and the game would see them as stuck down.
    for (int code = 0; code < SDL_CONTROLLER_BUTTON_MAX; ++code) {
        if (pad->Buttons[code]) {
            Release({InputButton::Device::Gamepad, code});
        }
    }
    // Erasing comes last because pad points into this vector; the subtraction turns the pointer
    // back into an index.
    _gamepads.erase(_gamepads.begin() + (pad - _gamepads.data()));
}

void Input::MoveGamepadAxis(const InputEvent& event) {
    Gamepad* pad = FindGamepad(event.Device);
    const int axis = event.Axis;
    if (!pad || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX || !std::isfinite(event.Value)) {
        return;
    }
    pad->Axes[axis] = Mathf::Clamp(event.Value, -1.0f, 1.0f);
    // The peak only grows within a frame and ignores the sign, so a later event returning the
    // stick to rest does not hide the push.
    _axisPeak[axis] = std::max(_axisPeak[axis], std::fabs(pad->Axes[axis]));
}

// ---- queries ----

void Input::ReportOnce(const std::string& message) const {
    // The message text itself is the key: insert reports true only the first time, so a query
    // repeated every frame does not flood the log.
    if (_reported.insert(message).second) {
        Log::Error(message);
    }
}

// The result points into _bindings, so it must not be kept past a change of them. InputAxisName
// keeps one and compares stamps to know when to look again.
const InputAxisBinding* Input::FindAxis(std::string_view name) const {
    const InputAxisBinding* axis = _bindings.Find(name);
    if (!axis) {
        ReportOnce("input: unknown axis \"" + std::string(name) + "\" reads 0");
    }
    return axis;
}

size_t Input::NameHash::operator()(std::string_view name) const {
    size_t hash = 14695981039346656037ull; // FNV-1a: names are a few letters long
    for (const char c : name) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits where char
        // is signed.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

std::optional<InputButton> Input::FindKey(std::string_view keyName) const {
    if (auto known = _keysByName.find(keyName); known != _keysByName.end()) {
        return known->second;
    }
    auto button = KeyNames::ButtonFromName(keyName);
    if (!button) {
        ReportOnce("input: unknown key name \"" + std::string(keyName) + "\" reads false");
    }
    // Unknown names are stored too, as an empty optional, so they are neither parsed nor reported
    // again.
    _keysByName.emplace(std::string(keyName), button);
    return button;
}

// The member pointer picks what is tested, so one walk over both button lists serves Held, Presses
// and Releases.
bool Input::AnyBound(const InputAxisBinding& axis, int ButtonState::*counter) const {
    auto any = [&](const std::vector<InputButton>& buttons) {
        return std::any_of(buttons.begin(), buttons.end(), [&](InputButton button) {
            const ButtonState* state = Slot(button);
            return state && state->*counter > 0;
        });
    };
    return any(axis.Positive) || any(axis.Negative);
}

float Input::ButtonsValue(const InputAxisBinding& axis) const {
    if (_heldButtons == 0) {
        return 0.0f; // most frames: the on-screen stick or nothing
    }
    auto held = [&](const std::vector<InputButton>& buttons) {
        return std::any_of(buttons.begin(), buttons.end(), [&](InputButton button) {
            const ButtonState* state = Slot(button);
            return state && state->Held > 0;
        });
    };
    // Each side counts once however many of its buttons are held, and opposite sides cancel out:
    // Left and Right together give 1 - 1 = 0.
    return (held(axis.Positive) ? 1.0f : 0.0f) - (held(axis.Negative) ? 1.0f : 0.0f);
}

float Input::GamepadValue(const InputAxisBinding& axis) const {
    if (!axis.GamepadAxis) {
        return 0.0f;
    }
    float value = GetGamepadAxis(*axis.GamepadAxis);
    if (axis.IsInverted) {
        value = -value;
    }
    const float magnitude = std::fabs(value);
    if (magnitude <= axis.DeadZone) {
        return 0.0f;
    }
    // The travel beyond the dead zone is stretched to the full range, so the value rises from 0
    // without a jump: with a dead zone of 0.2, a stick at 0.6 gives 0.4 / 0.8 = 0.5. Axes are
    // clamped to 1, so a dead zone of 1 would already have returned above, before a division by
    // zero.
    const float scaled = std::min(1.0f, (magnitude - axis.DeadZone) / (1.0f - axis.DeadZone));
    return value < 0.0f ? -scaled : scaled;
}

bool Input::IsAxisActive(const InputAxisBinding& axis, float magnitude) const {
    // The comparison matches the one in GamepadValue: a stick exactly on the edge of the dead zone
    // is inactive in both.
    return axis.GamepadAxis && magnitude > axis.DeadZone;
}

float Input::GetAxis(std::string_view name) const {
    return AxisValue(FindAxis(name));
}

bool Input::GetButton(std::string_view name) const {
    return IsHeld(FindAxis(name));
}

bool Input::GetButtonDown(std::string_view name) const {
    return WentDown(FindAxis(name));
}

bool Input::GetButtonUp(std::string_view name) const {
    return WentUp(FindAxis(name));
}

float Input::AxisValue(const InputAxisBinding* axis) const {
    if (!axis) {
        return 0.0f;
    }
    const float buttons = ButtonsValue(*axis);
    const float pad = GamepadValue(*axis);
    // The stronger source wins and a tie goes to the buttons; the two are not added, so the result
    // stays within [-1, 1].
    return std::fabs(pad) > std::fabs(buttons) ? pad : buttons;
}

bool Input::IsHeld(const InputAxisBinding* axis) const {
    return axis && ((_heldButtons > 0 && AnyBound(*axis, &ButtonState::Held)) ||
                    GamepadValue(*axis) != 0.0f);
}

bool Input::WentDown(const InputAxisBinding* axis) const {
    if (!axis) {
        return false;
    }
    // Index 0 is only a valid place to read when the axis has no stick; IsAxisActive then returns
    // false whatever is stored there.
    const auto index = axis->GamepadAxis ? static_cast<size_t>(*axis->GamepadAxis) : 0;
    // A press needs the stick inside the dead zone at the frame's start and beyond it at the peak.
    // Swinging from -0.9 to 0.9 in one frame is therefore no new press.
    const bool isStickPress =
        !IsAxisActive(*axis, _axisAtFrameStart[index]) && IsAxisActive(*axis, _axisPeak[index]);
    // Every press of a button is counted in _buttonPresses: without one, none of them went down.
    return (_buttonPresses > 0 && AnyBound(*axis, &ButtonState::Presses)) || isStickPress;
}

bool Input::WentUp(const InputAxisBinding* axis) const {
    if (!axis) {
        return false;
    }
    const auto index = axis->GamepadAxis ? static_cast<size_t>(*axis->GamepadAxis) : 0;
    const bool wasActive =
        IsAxisActive(*axis, _axisAtFrameStart[index]) || IsAxisActive(*axis, _axisPeak[index]);
    // With a dead zone of 0.2, a flick from 0.1 to 0.6 and back to 0 counts as a press and a
    // release in the same frame. The next BeginFrame sets start and peak to 0, so the release is
    // not reported twice.
    const bool isStickRelease = wasActive && GamepadValue(*axis) == 0.0f;
    return (_buttonReleases > 0 && AnyBound(*axis, &ButtonState::Releases)) || isStickRelease;
}

bool Input::GetKey(std::string_view keyName) const {
    auto button = FindKey(keyName);
    const ButtonState* state = button ? Slot(*button) : nullptr;
    return state && state->Held > 0;
}

bool Input::GetKeyDown(std::string_view keyName) const {
    auto button = FindKey(keyName);
    const ButtonState* state = button ? Slot(*button) : nullptr;
    return state && state->Presses > 0;
}

bool Input::GetKeyUp(std::string_view keyName) const {
    auto button = FindKey(keyName);
    const ButtonState* state = button ? Slot(*button) : nullptr;
    return state && state->Releases > 0;
}

bool Input::IsPointerDown() const {
    return _mouse[SDL_BUTTON_LEFT].Held > 0 || !_touches.empty();
}

std::vector<std::int64_t> Input::ConnectedGamepads() const {
    std::vector<std::int64_t> ids;
    for (const auto& pad : _gamepads) {
        ids.push_back(pad.Id);
    }
    return ids;
}

float Input::GetGamepadAxis(SDL_GameControllerAxis axis) const {
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) {
        return 0.0f;
    }
    float strongest = 0.0f;
    for (const auto& pad : _gamepads) {
        // Magnitudes are compared but the signed value is kept: -0.8 on one pad beats 0.5 on
        // another. On a tie the pad added earlier wins, and without pads the result is 0.
        if (std::fabs(pad.Axes[axis]) > std::fabs(strongest)) {
            strongest = pad.Axes[axis];
        }
    }
    return strongest;
}

float Input::HorizontalValue() const {
    // An active on-screen joystick decides alone, even when it rests at 0.
    if (_frame.IsJoystickActive) {
        return _frame.JoystickValue;
    }
    const InputAxisBinding* axis = FindAxis(_horizontalAxis);
    if (!axis) {
        return 0.0f;
    }
    // Any stick beyond its dead zone beats the keyboard, unlike in AxisValue, where the stronger
    // wins: a scaled 0.3 with a full key press gives 0.3 here and 1 there.
    if (const float stick = GamepadValue(*axis); stick != 0.0f) {
        return stick;
    }
    const float direction = ButtonsValue(*axis);
    if (direction == 0.0f) {
        return 0.0f;
    }
    // Keys have no partial push, so Sprint picks the strength: 0.7 without it, 1 with it. If the
    // bindings lack that axis, it reads false and the keyboard only sneaks.
    return direction * (GetButton(_sprintAxis) ? SPRINT_DEFLECTION : SNEAK_DEFLECTION);
}

} // namespace engine
