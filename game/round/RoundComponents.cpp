#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/round/StageManager.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterRoundComponents() {
    engine::ComponentRegistry::Global().Register<StageManager>("StageManager");
}

} // namespace game
