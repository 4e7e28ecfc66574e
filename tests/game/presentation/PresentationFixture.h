#pragma once
// An engine that finds the game's assets, with silent audio and this room's components.

#include "support/EngineFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/GameModule.h"

#include <span>
#include <string>
#include <vector>

namespace presentation_test {

class PresentationFixture : public testing_support::EngineFixture {
protected:
    // Frames of 1/64 s add up exactly, so ramp ends fall on known frames.
    static constexpr double EXACT_FRAME = 1.0 / 64.0;

    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        audio = &Eng().AddSystem(
            std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        engine::RegisterAudioComponents();
        engine::RegisterRenderComponents();
        game::RegisterPresentationComponents();
    }

    // A scene whose templates include the game's audio objects.
    void LoadAudioScene(const std::string& objects = "[]") {
        LoadSceneText(R"({"templateFiles": ["templates/audio.json"], "objects": )" + objects + "}",
                      std::string(CANDY_SOURCE_ASSETS) + "/scenes/test.scene.json");
    }
    engine::GameObject& InstantiateTemplate(const std::string& name) {
        auto found = GetScene().FindTemplate(name);
        EXPECT_TRUE(found) << name;
        return GetScene().Instantiate(*found, {});
    }

    // What the listener would hear over the next frames.
    std::vector<float> Listen(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio->Engine().MixInto(out);
        return out;
    }
    static float Peak(std::span<const float> samples) {
        float peak = 0.0f;
        for (float s : samples) {
            peak = std::max(peak, std::abs(s));
        }
        return peak;
    }

    engine::AudioSystem* audio = nullptr;
};

} // namespace presentation_test
