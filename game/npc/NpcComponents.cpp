#include "game/GameModule.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterNpcComponents() {}

} // namespace game
