#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/settings/Hyperlink.h"
#include "game/settings/LocalizeStringPCMobileEvent.h"
#include "game/settings/SettingsPanel.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterSettingsComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<LocalizeStringPCMobileEvent>("LocalizeStringPCMobileEvent");
    registry.Register<Hyperlink>("Hyperlink");
    registry.Register<DestroyIfNotWeb>("DestroyIfNotWeb");
    registry.Register<DestroyOnWeb>("DestroyOnWeb");
}

} // namespace game
