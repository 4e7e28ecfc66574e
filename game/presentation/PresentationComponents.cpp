#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SpeechBubble.h"

namespace game {

// Registers the components of this room so scenes can name them.
void RegisterPresentationComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<SoundManager>("SoundManager");
    registry.Register<BGMManager>("BGMManager");
    registry.Register<CameraController>("CameraController");
    registry.Register<Parallax>("Parallax");
    registry.Register<SpeechBubble>("SpeechBubble");
}

} // namespace game
