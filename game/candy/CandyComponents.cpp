#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/candy/Candy.h"
#include "game/candy/CandyDropper.h"
#include "game/candy/GlimsaCandy.h"
#include "game/candy/Lifespan.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterCandyComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<Candy>("Candy");
    registry.Register<CandyDropper>("CandyDropper");
    registry.Register<Lifespan>("Lifespan");
    registry.Register<GlimsaCandy>("GlimsaCandy");
}

} // namespace game
