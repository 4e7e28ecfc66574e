#pragma once
// The running engine's input: the app loop starts each input frame and feeds it SDL
// events (or a replayed frame) before the engine's Tick; game code reads it through
// GetInput().

#include "engine/core/EngineSystem.h"
#include "engine/input/Input.h"

namespace engine {

class InputSystem final : public EngineSystem {
public:
    InputSystem() = default;
    explicit InputSystem(InputBindings bindings) : _input(std::move(bindings)) {}

    Input& State() { return _input; }

private:
    Input _input;
};

// The current engine's input state. With no InputSystem added (bare tests) this is
// a shared empty state that reads nothing.
Input& GetInput();

} // namespace engine
