#pragma once
// A fresh engine per test, stepped frame by frame with a fixed simulated frame time.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        engine::Log::SetSink([](const engine::LogEntry&) {});
        engine::Log::StartCapture();
        _engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        _engine.reset();
        engine::Log::StopCapture();
        engine::Log::SetSink(nullptr);
    }

    // Starts over with an engine that finds the game's assets (built pictures and sounds
    // first, then the source tree).
    void UseGameAssets() {
        _engine.reset();
        engine::EngineSettings settings;
        settings.AssetFolders = {CANDY_BUILD_ASSETS, CANDY_SOURCE_ASSETS};
        _engine = std::make_unique<engine::Engine>(settings);
    }

    engine::Engine& Eng() { return *_engine; }
    engine::Scene& GetScene() { return _engine->GetScene(); }
    double Now() { return _engine->GetClock().Now(); }

    void Step(int frames = 1, double frameSeconds = FRAME) {
        for (int i = 0; i < frames; ++i) {
            _engine->Tick(frameSeconds);
        }
    }
    // Frames until the game clock reaches the time (at most a real minute of frames).
    void StepUntil(double gameTime, double frameSeconds = FRAME) {
        for (int i = 0; i < 3600 && Now() < gameTime; ++i) {
            _engine->Tick(frameSeconds);
        }
    }

    // Loads a scene from JSON text into the running engine; fails the test on error.
    void LoadSceneText(const std::string& json, const std::string& file = "test.scene.json") {
        std::string error;
        auto description = engine::SceneLoader::ReadText(json, file, error);
        ASSERT_TRUE(description.has_value()) << error;
        _engine->SetScene(std::make_unique<engine::Scene>("Test"));
        ASSERT_TRUE(engine::SceneLoader::Populate(GetScene(), *description, error)) << error;
    }

    std::unique_ptr<engine::Engine> _engine;
};

} // namespace testing_support
