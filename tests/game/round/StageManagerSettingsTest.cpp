// What the stage applies from the stored preferences at every start: the language (also at a
// first start, from the system's), full screen at 60 frames a second, and the two volumes.

#include "engine/core/Screen.h"
#include "engine/storage/StorageTestSupport.h"
#include "game/data/DataManager.h"
#include "game/round/StageManager.h"
#include "tests/game/settings/SettingsFixture.h"

#include <optional>
#include <string>

namespace {

using game::StageManager;

// The screen settings and the language override are static and outlast a scene, so they are set
// back here to values the stage is not expected to leave behind. A full-screen request or a rate
// of 60 seen later must then come from the stage's own start.
class StageManagerSettingsTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        game::DataManager::Reset();
        game::RegisterRoundComponents();
        StageManager::LanguageOverride.reset();
        engine::Screen::SetBackend({});
        engine::Screen::SetFullScreen(false);
        engine::Screen::SetTargetFrameRate(0);
    }
    void TearDown() override {
        StageManager::LanguageOverride.reset();
        SettingsFixture::TearDown();
        // The stage's preparation switches the log off for the whole process.
        engine::Log::SetEnabled(true);
        game::DataManager::Reset();
    }
    // The stage starts (and the texts arrive in the same frame, as in fixed-frame runs).
    void StartStage() {
        LoadSceneText(R"({"objects": [
            {"name": "Stage", "components": [{"type": "StageManager",
                "_settingsPanel": {"ref": "Settings"}}]},
            {"name": "Settings", "active": false}]})");
        Step();
        ASSERT_TRUE(Texts().IsInitialized());
    }
    // Gives an empty code when no locale is selected, so a comparison fails instead of following a
    // null pointer.
    std::string Selected() {
        return Texts().SelectedLocale() ? Texts().SelectedLocale()->Code : "";
    }
};

TEST_F(StageManagerSettingsTest, AFirstStartOnAKoreanSystemStoresOneAndShowsKorean) {
    // The other three variables can take precedence over LANG, so they are unset to let it alone
    // decide.
    storage_test::ScopedEnv language("LANGUAGE", std::nullopt);
    storage_test::ScopedEnv all("LC_ALL", std::nullopt);
    storage_test::ScopedEnv messages("LC_MESSAGES", std::nullopt);
    storage_test::ScopedEnv lang("LANG", "ko_KR.UTF-8");
    StartStage();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", -1), 1);
    EXPECT_EQ(Selected(), "ko") << "the second available locale";
}

TEST_F(StageManagerSettingsTest, TheStoredLanguageIsSelectedAndOneOutsideTheListMeansEnglish) {
    struct Case {
        int Stored;
        const char* Expected;
        bool IsLogged;
    };
    // Valid values run from 0 to 2, so 3 and -1 are the nearest ones outside on either side.
    for (const Case& c :
         {Case{2, "ja", false}, Case{0, "en", false}, Case{3, "en", true}, Case{-1, "en", true}}) {
        engine::Log::StartCapture();
        engine::Log::SetEnabled(false); // as the preparation leaves it
        // Starts from a locale that none of the cases expects, so a pass shows that the start
        // itself made the selection.
        Select("ko");
        engine::PlayerPrefs::SetInt("Language", c.Stored);
        StartStage();
        EXPECT_EQ(Selected(), c.Expected) << c.Stored;
        EXPECT_EQ(engine::Log::Contains("the stored language " + std::to_string(c.Stored) +
                                        " is not one of the 3 languages; showing English"),
                  c.IsLogged)
            << c.Stored;
        // The default of 99 matches no case, so a deleted key would show as well as a changed one.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", 99), c.Stored) << "left as stored";
    }
}

TEST_F(StageManagerSettingsTest, ALanguageForOneRunWinsWithoutBeingStored) {
    engine::PlayerPrefs::SetInt("Language", 1);
    StageManager::LanguageOverride = "ja";
    StartStage();
    EXPECT_EQ(Selected(), "ja");
    // The stored 1 means Korean, so the override changed what is shown and left the preference
    // alone.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", -1), 1);
}

TEST_F(StageManagerSettingsTest, EveryStartAsksForFullScreenAtSixtyAndAppliesTheVolumes) {
    // Just this volume is stored. The other is left missing to show its default.
    engine::PlayerPrefs::SetFloat("SFXVolume", -12.5f);
    StartStage();
    EXPECT_TRUE(engine::Screen::WasFullScreenRequested());
    EXPECT_EQ(engine::Screen::TargetFrameRate(), 60);
    float sfx = 0.0f;
    float bgm = 0.0f;
    ASSERT_TRUE(audio->Mixer().GetFloat("SFXVolume", sfx));
    ASSERT_TRUE(audio->Mixer().GetFloat("BGMVolume", bgm));
    EXPECT_FLOAT_EQ(sfx, -12.5f);
    EXPECT_FLOAT_EQ(bgm, 1.0f) << "1 dB when nothing is stored";
    EXPECT_EQ(engine::PlayerPrefs::GetString("LastVersion"), engine::Application::Version());
}

TEST_F(StageManagerSettingsTest, WhileTheSettingsPanelIsUpEscapeDoesNotResumeTheRound) {
    StartStage();
    StageManager& stage = *StageManager::Instance;
    stage.StartGame();
    stage.PauseGame(true);
    GetScene().Find("Settings")->SetActive(true);
    Press(SDL_SCANCODE_ESCAPE);
    Press(SDL_SCANCODE_P);
    EXPECT_TRUE(stage.IsPaused);
    // With the panel closed the same key resumes the round, so it was the panel that held it back.
    GetScene().Find("Settings")->SetActive(false);
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(stage.IsPaused);
}

} // namespace
