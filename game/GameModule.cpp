#include "game/GameModule.h"

namespace game {

engine::GameHooks Hooks() {
    engine::GameHooks hooks;
    return hooks;
}

} // namespace game
