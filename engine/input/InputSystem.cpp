/*
 * Finds the current engine's input state, or one shared static Input when engine or system is
 * absent.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"

namespace engine {

Input& GetInput() {
    if (Engine* engine = Engine::CurrentOrNull()) {
        if (InputSystem* system = engine->GetSystem<InputSystem>()) {
            return system->State();
        }
    }
    static Input empty;
    return empty;
}

} // namespace engine
