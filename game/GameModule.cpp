#include "game/GameModule.h"

namespace game {

void RegisterGameComponents() {
    RegisterRoundComponents();
    RegisterPlayerComponents();
    RegisterNpcComponents();
    RegisterCandyComponents();
    RegisterPresentationComponents();
    RegisterLeaderboardComponents();
    RegisterDataComponents();
}

engine::GameHooks Hooks() {
    engine::GameHooks hooks;
    hooks.RegisterComponents = RegisterGameComponents;
    return hooks;
}

} // namespace game
