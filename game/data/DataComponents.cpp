#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/data/ArchievementDisplay.h"
#include "game/data/ArchievementList.h"
#include "game/data/ArchievementNotice.h"
#include "game/data/ArchievementPanel.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterDataComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<ArchievementList>("ArchievementList");
    registry.Register<ArchievementDisplay>("ArchievementDisplay");
    registry.Register<ArchievementPanel>("ArchievementPanel");
    registry.Register<ArchievementNotice>("ArchievementNotice");
}

} // namespace game
