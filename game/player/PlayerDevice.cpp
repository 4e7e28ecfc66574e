/*
 * Keeps one program-wide value, the device the player last used, and updates it from a frame's
 * input events. Observe goes through the events in order, so when several devices act in one frame
 * the last one that counts wins. Use and Reset write the same value directly, and Current reads
 * it.
 */
#include "game/player/PlayerDevice.h"

#include "engine/input/Input.h"

#include <cmath>

namespace game {
namespace {

// A gamepad stick pushed this far is the player reaching for it, not drift.
constexpr float PAD_STICK_USE = 0.5f;

PlayerDevice::EDevice& Last() {
    static PlayerDevice::EDevice device = PlayerDevice::EDevice::Pointer;
    return device;
}

} // namespace

PlayerDevice::EDevice PlayerDevice::Current() {
    return Last();
}

void PlayerDevice::Use(EDevice device) {
    Last() = device;
}

void PlayerDevice::Reset() {
    Last() = EDevice::Pointer;
}

void PlayerDevice::Observe(const engine::Input& input,
                           const std::function<bool(engine::Vector2)>& isOverControls) {
    using Type = engine::InputEvent::Type;
    using Source = engine::InputButton::Device;
    for (const engine::InputEvent& e : input.CurrentFrame().Events) {
        switch (e.Kind) {
        case Type::FingerDown:
        case Type::FingerMove:
            Last() = EDevice::Pointer;
            break;
        case Type::PointerMove:
            // Without a callback, mouse events leave the device unchanged.
            if (isOverControls && isOverControls(e.Position)) {
                Last() = EDevice::Pointer;
            }
            break;
        case Type::ButtonDown:
            if (e.Button.Source == Source::Mouse) {
                if (isOverControls && isOverControls(e.Position)) {
                    Last() = EDevice::Pointer;
                }
            } else {
                // Whatever is neither mouse nor gamepad counts as the keyboard.
                Last() = e.Button.Source == Source::Gamepad ? EDevice::Gamepad : EDevice::Keyboard;
            }
            break;
        case Type::GamepadAxis:
            // The sign is dropped because a stick reads negative one way: -0.7 counts, 0.3 does
            // not.
            if (std::fabs(e.Value) >= PAD_STICK_USE) {
                Last() = EDevice::Gamepad;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace game
