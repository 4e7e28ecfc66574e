/*
 * Ties each leaderboard component class to its text name in the engine's global registry. The
 * strings are what scenes refer to, so they have to stay as they are even if a class is renamed.
 */
#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/leaderboard/LeaderboardEntryDisplay.h"
#include "game/leaderboard/LeaderboardManager.h"
#include "game/leaderboard/RandomNameGenerator.h"
#include "game/leaderboard/ResultPanel.h"
#include "game/leaderboard/StatPanel.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterLeaderboardComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    // TitlePanel and RandomNameUser have no header named after them above.
    registry.Register<TitlePanel>("TitlePanel");
    registry.Register<StatPanel>("StatPanel");
    registry.Register<ResultPanel>("ResultPanel");
    registry.Register<LeaderboardManager>("LeaderboardManager");
    registry.Register<LeaderboardEntryDisplay>("LeaderboardEntryDisplay");
    registry.Register<RandomNameGenerator>("RandomNameGenerator");
    registry.Register<RandomNameUser>("RandomNameUser");
}

} // namespace game
