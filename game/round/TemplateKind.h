#pragma once
// The kind of character a template describes, read from its data without creating it:
// the spawner must know a kind before it places (and so creates) the character.

#include "engine/core/Template.h"
#include "game/npc/NPC.h"

#include <optional>

namespace game {

// The integer "UniqueID" setting of the first component of the template's root object
// that has one; empty for an unset template or one without such a setting.
std::optional<NPC::EID> TemplateKind(const engine::TemplateRef& ref);

} // namespace game
