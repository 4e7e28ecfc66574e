#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/leaderboard/StatPanel.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterLeaderboardComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<TitlePanel>("TitlePanel");
    registry.Register<StatPanel>("StatPanel");
}

} // namespace game
