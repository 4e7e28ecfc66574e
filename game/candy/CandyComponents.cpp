#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/candy/Candy.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterCandyComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<Candy>("Candy");
}

} // namespace game
