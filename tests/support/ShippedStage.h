#pragma once
// The shipped Stage scene with every system the program runs, on a render device that records
// calls: what tests of the whole street start from. The engine must find the game's assets
// (EngineFixture::UseGameAssets).

#include "engine/animation/Animator.h"
#include "engine/app/GameApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

struct ShippedStage {
    engine::Input* Input = nullptr;
    engine::RenderSystem* Render = nullptr;
};

// Adds the systems, registers the components and loads "Stage". Use with
// ASSERT_NO_FATAL_FAILURE.
inline void StartShippedStage(engine::Engine& engine, engine::RenderDevice& device,
                              ShippedStage& out) {
    auto bindings =
        engine::InputBindings::LoadFile(std::string(CANDY_SOURCE_ASSETS) + "/input/bindings.json");
    ASSERT_TRUE(bindings.Bindings) << bindings.Error;
    out.Input =
        &engine.AddSystem(std::make_unique<engine::InputSystem>(std::move(*bindings.Bindings)))
             .State();
    out.Input->SetWindowSize({1920.0f, 1080.0f});
    engine.AddSystem(std::make_unique<engine::UiSystem>());
    engine.AddSystem(std::make_unique<engine::PhysicsWorld>());
    engine.AddSystem(std::make_unique<engine::AnimationSystem>());
    engine.AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
    out.Render = &engine.AddSystem(std::make_unique<engine::RenderSystem>(device, [] {
        return engine::ScreenRect{0, 0, 1920, 1080};
    }));
    out.Render->SetDrawing(false);
    engine::UiResources::SetDevice(&out.Render->Device());
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    game::SetUpEngine(engine);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Stage", error)) << error;
}

// The scene goes first, so its textures go before the device they live on.
inline void StopShippedStage(engine::Engine& engine) {
    engine.SetScene(std::make_unique<engine::Scene>("Closing"));
    engine::UiResources::SetDevice(nullptr);
}

} // namespace testing_support
