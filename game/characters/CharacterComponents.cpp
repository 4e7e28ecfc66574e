/*
 * Enters twelve component types in the engine's global registry, each under a string equal to its
 * class name. Scenes go by the string, so a new character needs a line here, and a changed string
 * breaks scenes that still carry the old one.
 */
#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/characters/Brekko.h"
#include "game/characters/Cadmire.h"
#include "game/characters/DamageNPC.h"
#include "game/characters/Feyrick.h"
#include "game/characters/Kedama.h"
#include "game/characters/Pimbly.h"
#include "game/characters/Plumkin.h"
#include "game/characters/Quesk.h"
#include "game/characters/Trevick.h"
#include "game/characters/WorldEffectCharacters.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterCharacterComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<Feyrick>("Feyrick");
    // These three share one header, WorldEffectCharacters.h.
    registry.Register<Plenth>("Plenth");
    registry.Register<Invola>("Invola");
    registry.Register<Wextra>("Wextra");
    registry.Register<Brekko>("Brekko");
    // The cannonball is a plain component, not an NPC, yet it too is listed by name.
    registry.Register<DamageNPC>("DamageNPC");
    registry.Register<Trevick>("Trevick");
    registry.Register<Kedama>("Kedama");
    registry.Register<Pimbly>("Pimbly");
    registry.Register<Quesk>("Quesk");
    registry.Register<Cadmire>("Cadmire");
    registry.Register<Plumkin>("Plumkin");
}

} // namespace game
