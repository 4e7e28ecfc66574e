#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/player/PlayerController.h"
#include "game/player/TouchControlsVisibility.h"
#include "game/round/StageLinks.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterPlayerComponents() {
    // The stage switches the player's control on and off through its links.
    StageLinks::Current().SetCanBeControlled = [](PlayerController& player, bool bValue) {
        player.SetCanBeControlled(bValue);
    };
    StageLinks::Current().MakeDizzy = [](PlayerController& player, float duration) {
        player.MakeDizzy(duration);
    };
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    if (!registry.Has("PlayerController")) {
        registry.Register<PlayerController>("PlayerController");
    }
    if (!registry.Has("PlayerHitBox")) {
        registry.Register<PlayerHitBox>("PlayerHitBox");
    }
    if (!registry.Has("TouchControlsVisibility")) {
        registry.Register<TouchControlsVisibility>("TouchControlsVisibility");
    }
}

} // namespace game
