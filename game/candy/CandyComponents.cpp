#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/candy/Candy.h"
#include "game/candy/CandyAbsorber.h"
#include "game/candy/CandyDestroyer.h"
#include "game/candy/CandyDropper.h"
#include "game/candy/Glimsa.h"
#include "game/candy/GlimsaCandy.h"
#include "game/candy/Hobbrin.h"
#include "game/candy/Lifespan.h"
#include "game/candy/Mossket.h"
#include "game/candy/Skellin.h"
#include "game/candy/Tizzard.h"
#include "game/candy/TizzardMouse.h"
#include "game/candy/TizzardMouseHitBox.h"
#include "game/candy/Web.h"

namespace game {

// Registers the components of this room so scenes can name them: the candy itself and
// its droppers, the eaters, the mouse thief with its mice, the givers and the web.
void RegisterCandyComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<Candy>("Candy");
    registry.Register<CandyDropper>("CandyDropper");
    registry.Register<Lifespan>("Lifespan");
    registry.Register<GlimsaCandy>("GlimsaCandy");
    registry.Register<CandyDestroyer>("CandyDestroyer");
    registry.Register<CandyAbsorber>("CandyAbsorber");
    registry.Register<Hobbrin>("Hobbrin");
    registry.Register<Tizzard>("Tizzard");
    registry.Register<TizzardMouse>("TizzardMouse");
    registry.Register<TizzardMouseHitBox>("TizzardMouseHitBox");
    registry.Register<Mossket>("Mossket");
    registry.Register<Glimsa>("Glimsa");
    registry.Register<Skellin>("Skellin");
    registry.Register<Web>("Web");
}

} // namespace game
