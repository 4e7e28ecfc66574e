#pragma once
// Which kind of control the player is using: the pointer (touch, or the mouse on the
// on-screen controls), the keyboard or a gamepad, judged from what the player last did.
// Program-wide, so a round knows what the player used at the title; the touch controls'
// visibility feeds it every frame and the how-to-play help reads it.

#include "engine/math/Vector.h"

#include <functional>

namespace engine {
class Input;
}

namespace game {

class PlayerDevice {
public:
    enum class EDevice { Pointer, Keyboard, Gamepad };

    static EDevice Current();
    // Reads this frame's input. isOverControls tells whether a mouse point lies on the
    // on-screen controls (mouse use elsewhere, a click on a menu, says nothing).
    static void Observe(const engine::Input& input,
                        const std::function<bool(engine::Vector2)>& isOverControls);
    static void Use(EDevice device);
    // Back to the pointer, as at program start (tests).
    static void Reset();
};

} // namespace game
