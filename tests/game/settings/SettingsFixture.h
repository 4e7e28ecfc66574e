#pragma once
// An engine with the game's assets, silent audio, UI and input, fresh stored preferences,
// and a localization service of its own reading the game's tables (installed as the
// program's, so nothing a test selects outlives it).

#include "support/EngineFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizationComponents.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>

namespace settings_test {

class SettingsFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        // Fixed frames, as in headless runs: the tables arrive in the frame after the request.
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        _prefsFile = std::filesystem::temp_directory_path() /
                     ("candy-settings-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(_prefsFile);
        engine::PlayerPrefs::UseStore(_prefsFile);
        audio = &Eng().AddSystem(
            std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        input = &Eng().AddSystem(std::make_unique<engine::InputSystem>()).State();
        ui = &Eng().AddSystem(std::make_unique<engine::UiSystem>());
        // As the game sets it: menus get the keyboard through Tab or a gamepad's Back.
        ui->SetFocusOnPress(false);
        ui->SetNavigationStartsFocus(false);
        engine::RegisterAudioComponents();
        engine::RegisterUiComponents();
        engine::RegisterLocalizationComponents();
        game::RegisterSettingsComponents();
        UseTables(std::string(CANDY_SOURCE_ASSETS) + "/localization");
    }
    void TearDown() override {
        engine::Localization::Use(nullptr);
        EngineFixture::TearDown();
        _localization.reset();
        engine::PlayerPrefs::UseStore({});
        std::filesystem::remove(_prefsFile);
    }

    // Replaces the service with one reading the folder (not loaded yet).
    engine::Localization& UseTables(const std::filesystem::path& folder) {
        engine::Localization::Use(nullptr);
        _localization = std::make_unique<engine::Localization>(folder);
        engine::Localization::Use(_localization.get());
        return *_localization;
    }
    engine::Localization& Texts() { return *_localization; }
    void LoadTexts() {
        Texts().GetInitializationOperation();
        Step();
        ASSERT_TRUE(Texts().IsInitialized());
    }
    void Select(const std::string& code) { Texts().SetSelectedLocale({code, ""}); }

    // One frame with these input events; the frames after it read no input.
    void Frame(std::initializer_list<engine::InputEvent> events) {
        input->BeginFrame();
        for (const engine::InputEvent& e : events) {
            input->Apply(e);
        }
        Step();
        input->BeginFrame();
    }
    void Press(SDL_Scancode key) {
        Frame({engine::InputEvent::KeyDown(key)});
        Frame({engine::InputEvent::KeyUp(key)});
    }
    void Click(engine::Vector2 at) {
        Frame({engine::InputEvent::PointerMoved(at),
               engine::InputEvent::MouseDown(SDL_BUTTON_LEFT, at),
               engine::InputEvent::MouseUp(SDL_BUTTON_LEFT, at)});
    }

    engine::AudioSystem* audio = nullptr;
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    std::filesystem::path _prefsFile;
    std::unique_ptr<engine::Localization> _localization;
};

} // namespace settings_test
