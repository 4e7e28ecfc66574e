/*
 * Translates one SDL event into at most one InputEvent. Translate picks a helper by event type,
 * and the helpers drop duplicates, unnamed buttons and out-of-range axes, then build the result
 * with InputEvent's shorthands. Nothing is stored between calls, so the result depends on the
 * event and, for touches, on the window size at that moment.
 */
#include "engine/input/SdlEvents.h"

#include "engine/math/Mathf.h"

namespace engine::SdlEvents {
namespace {

using Type = InputEvent::Type;

// The common last step for keys, mouse buttons and gamepad buttons. It also keeps out buttons that
// a replay could not write by name.
std::optional<InputEvent> Named(InputEvent event) {
    if (KeyNames::NameOf(event.Button).empty()) {
        return std::nullopt;
    }
    return event;
}

std::optional<InputEvent> FromKey(const SDL_KeyboardEvent& key) {
    // SDL sends further key-down events while a key is held; without this check each of them would
    // look like a new press.
    if (key.repeat != 0) {
        return std::nullopt;
    }
    return Named(key.type == SDL_KEYDOWN ? InputEvent::KeyDown(key.keysym.scancode)
                                         : InputEvent::KeyUp(key.keysym.scancode));
}

std::optional<InputEvent> FromMouseButton(const SDL_MouseButtonEvent& mouse) {
    if (mouse.which == SDL_TOUCH_MOUSEID) {
        return std::nullopt;
    }
    const Vector2 at(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    return Named(mouse.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(mouse.button, at)
                                                   : InputEvent::MouseUp(mouse.button, at));
}

std::optional<InputEvent> FromFinger(const SDL_TouchFingerEvent& finger, Vector2 fallback) {
    // The reverse of the touch-to-mouse case: SDL can also report the mouse as a finger, which
    // would double every click.
    if (finger.touchId == SDL_MOUSE_TOUCHID) {
        return std::nullopt;
    }
    Vector2 size = fallback;
    // SDL gives touch positions as fractions of the window, so x = 0.5 in a window 800 wide
    // becomes 400. The size is asked for each time, so a resize takes effect at once.
    if (SDL_Window* window = SDL_GetWindowFromID(finger.windowID)) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        size = {static_cast<float>(w), static_cast<float>(h)};
    }
    const Type kind = finger.type == SDL_FINGERDOWN ? Type::FingerDown
                      : finger.type == SDL_FINGERUP ? Type::FingerUp
                                                    : Type::FingerMove;
    return InputEvent::Finger(kind, finger.fingerId, {finger.x * size.x, finger.y * size.y});
}

std::optional<InputEvent> FromPadButton(const SDL_ControllerButtonEvent& pad) {
    const auto button = static_cast<SDL_GameControllerButton>(pad.button);
    return Named(pad.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::PadDown(pad.which, button)
                                                      : InputEvent::PadUp(pad.which, button));
}

std::optional<InputEvent> FromPadAxis(const SDL_ControllerAxisEvent& pad) {
    // Tested before the cast, so SDL_CONTROLLER_AXIS_MAX and above never become an axis.
    if (pad.axis >= SDL_CONTROLLER_AXIS_MAX) {
        return std::nullopt;
    }
    return InputEvent::PadAxis(pad.which, static_cast<SDL_GameControllerAxis>(pad.axis),
                               AxisValue(pad.value));
}

} // namespace

// The range is lopsided: 32767 gives exactly 1, but -32768 gives about -1.00003, which the clamp
// brings back to -1.
float AxisValue(Sint16 raw) {
    return Mathf::Clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

std::optional<InputEvent> Translate(const SDL_Event& event, Vector2 fallbackWindowSize) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return FromKey(event.key);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return FromMouseButton(event.button);
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return std::nullopt;
        }
        return InputEvent::PointerMoved(
            {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return FromFinger(event.tfinger, fallbackWindowSize);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return FromPadButton(event.cbutton);
    case SDL_CONTROLLERAXISMOTION:
        return FromPadAxis(event.caxis);
    // On removal SDL fills in the instance id, the same id that button and axis events carry. For
    // an added controller it is a device index instead, so that event falls through to the
    // default.
    case SDL_CONTROLLERDEVICEREMOVED:
        return InputEvent::PadRemoved(event.cdevice.which);
    case SDL_TEXTINPUT:
        return InputEvent::Typed(event.text.text);
    case SDL_TEXTEDITING:
        return InputEvent::Composing(event.edit.text);
    case SDL_MOUSEWHEEL:
        // A flipped wheel reports opposite signs, so negating it keeps positive as away from the
        // player. The precise value keeps fractions of a step.
        return InputEvent::Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                     ? -event.wheel.preciseY
                                     : event.wheel.preciseY);
    default:
        return std::nullopt;
    }
}

} // namespace engine::SdlEvents
