#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/player/PlayerController.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterPlayerComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    if (registry.Has("PlayerController")) {
        return;
    }
    registry.Register<PlayerController>("PlayerController");
    registry.Register<PlayerHitBox>("PlayerHitBox");
}

} // namespace game
