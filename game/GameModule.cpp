#include "game/GameModule.h"

#include "game/round/StageManager.h"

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
    // The stage manager seeds the generator again when it is created; --seed N must win.
    hooks.OnStart = [](engine::Engine&, const engine::CommandLine& options, std::string&) {
        StageManager::SeedOverride = options.Seed;
        return true;
    };
    return hooks;
}

} // namespace game
