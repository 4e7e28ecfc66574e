#include "game/GameModule.h"

namespace game {

const char* GameTitle() { return "Candy Ambush"; }

} // namespace game
