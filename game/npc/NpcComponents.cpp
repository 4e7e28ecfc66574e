#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/npc/NPC.h"
#include "game/npc/NPCAttacker.h"
#include "game/npc/NPCRunner.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterNpcComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<NPC>("NPC");
    registry.Register<NPCRunner>("NPCRunner");
    registry.Register<NPCAttacker>("NPCAttacker");
}

} // namespace game
