#pragma once
// The scene and template harnesses check files against every component the game has, with
// an engine that finds the shipped animation controllers (pictures and sounds are not
// loaded: a field naming one fails like a missing file, which the check must survive too).

#include "FuzzSupport.h"

#include "engine/app/GameApp.h"
#include "engine/core/Engine.h"
#include "game/GameModule.h"

#include <memory>

namespace fuzz {

inline void StartSceneEngine() {
    QuietLog();
    static std::unique_ptr<engine::Engine> engine;
    if (!engine) {
        engine::EngineSettings settings;
        settings.AssetFolders = {CANDY_SOURCE_ASSETS};
        engine = std::make_unique<engine::Engine>(settings);
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
    }
}

} // namespace fuzz
