/*
 * Drives the settings panel inside a small scene and checks what it does to the selected language,
 * the stored preferences, the audio mixer and the UI focus. The scene text wires an opener and a
 * close control to the panel, and the helpers look controls up by path, so the object names in the
 * JSON and in the tests must agree. Many tests go through OpenLoaded, then change a control and
 * read the result back from the service that should have received it. Frames advance only through
 * Step or the input helpers, so whatever is checked without one has to happen inside the call
 * itself.
 */
#include "game/settings/SettingsPanel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIText.h"
#include "game/round/C.h"
#include "tests/game/settings/SettingsFixture.h"

#include <cmath>

namespace {

using game::SettingsPanel;

// A title control that opens the panel, and the panel with every control it refers to.
constexpr const char* PANEL_SCENE = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]}],
   "children": [
    {"name": "Open Settings", "components": [
        {"type": "RectTransform", "AnchoredPosition": [0, -400], "SizeDelta": [300, 90]},
        {"type": "UIImage"},
        {"type": "Button", "onClick": [{"target": {"ref": "Canvas/Panel"},
                                        "component": "SettingsPanel", "method": "Open"}]}]},
    {"name": "Panel", "active": false, "components": [
        {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
        {"type": "UIImage", "Tint": "#00000080"},
        {"type": "AudioSource", "Clip": "sounds/candy.wav", "Output": 1},
        {"type": "SettingsPanel",
         "_languageDropdown": {"ref": "./Language"},
         "_resolutionDropdown": {"ref": "./Resolution"},
         "_fullScreenToggle": {"ref": "./Full Screen"},
         "_fpsLimitSelector": {"ref": "./Frame Rate"},
         "_sfxVolumeSlider": {"ref": "./SFX"}, "_bgmVolumeSlider": {"ref": "./BGM"},
         "_sfxVolumeText": {"ref": "./SFX Value"}, "_bgmVolumeText": {"ref": "./BGM Value"}}],
     "children": [
      {"name": "Language", "components": [
          {"type": "RectTransform", "AnchoredPosition": [0, 200], "SizeDelta": [400, 70]},
          {"type": "Dropdown"}]},
      {"name": "Resolution", "components": [{"type": "RectTransform"}, {"type": "Dropdown"}]},
      {"name": "Full Screen", "components": [{"type": "RectTransform"}, {"type": "Toggle"}]},
      {"name": "Frame Rate", "components": [{"type": "RectTransform"},
                                            {"type": "OptionSelector"}]},
      {"name": "SFX", "components": [
          {"type": "RectTransform", "AnchoredPosition": [0, 80], "SizeDelta": [400, 40]},
          {"type": "Slider", "MinValue": 0, "MaxValue": 1}]},
      {"name": "SFX Value", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
      {"name": "BGM", "components": [
          {"type": "RectTransform", "AnchoredPosition": [0, 0], "SizeDelta": [400, 40]},
          {"type": "Slider", "MinValue": 0, "MaxValue": 1}]},
      {"name": "BGM Value", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
      {"name": "Close", "components": [
          {"type": "RectTransform", "AnchoredPosition": [0, -200], "SizeDelta": [300, 90]},
          {"type": "UIImage"},
          {"type": "Button", "onClick": [{"target": {"ref": "Canvas/Panel"},
                                          "component": "SettingsPanel", "method": "Close"}]}]}
    ]}]}]})";

class SettingsPanelTest : public settings_test::SettingsFixture {
protected:
    void LoadPanel() { LoadSceneText(PANEL_SCENE); }
    // Loads the scene and opens the panel once the texts are there.
    void OpenLoaded() {
        // The tables come first so that the panel, starting in the Step below, finds them ready
        // and can fill its language list. A test that needs a stored preference has to write it
        // before calling this.
        LoadTexts();
        LoadPanel();
        Panel().Open();
        Step();
    }
    // Valid only after LoadPanel, since the lookup is dereferenced directly. It also has to find
    // the panel while it is inactive, because the scene loads it that way and Open is called
    // through this reference.
    SettingsPanel& Panel() { return *Find("Canvas/Panel")->GetComponent<SettingsPanel>(); }
    engine::GameObject* Find(const std::string& path) { return GetScene().Find(path); }
    engine::Dropdown& Languages() {
        return *Find("Canvas/Panel/Language")->GetComponent<engine::Dropdown>();
    }
    engine::Slider& Slider(const std::string& name) {
        return *Find("Canvas/Panel/" + name)->GetComponent<engine::Slider>();
    }
    std::string Label(const std::string& name) {
        return Find("Canvas/Panel/" + name)->GetComponent<engine::UIText>()->Text;
    }
    // The preference keys double as mixer parameter names, so tests pass the same string to both.
    // A parameter the mixer does not know fails the calling test here, although a number is still
    // returned.
    float Mixer(const char* parameter) {
        float db = 0.0f;
        EXPECT_TRUE(audio->Mixer().GetFloat(parameter, db));
        return db;
    }
    // Counts what is playing in the whole audio engine, not only the panel's sound, so it is
    // meaningful only as a difference taken around one action with no frame in between.
    size_t TestSounds() { return audio->Engine().PlayingCount(); }
};

TEST_F(SettingsPanelTest, TheLanguageListWaitsForTheTextsThenNamesEachLanguageInItself) {
    LoadPanel();
    Panel().Open();
    // Called directly before any Step, because the next frame brings the tables in and the waiting
    // state could no longer be seen.
    Panel().InitializeLanguage(); // what its start does, while the tables are still read
    EXPECT_EQ(Languages().Options, std::vector<std::string>{game::C::NOW_LOADING});
    EXPECT_FALSE(Languages().Interactable);
    // One frame is enough, since the fixture makes the main-thread queue wait for pending work.
    // The whole list is compared afterwards, so a leftover loading entry or a name added twice
    // would fail.
    Step();
    ASSERT_TRUE(Texts().IsInitialized());
    const std::vector<std::string> names{"English", "한국어", "日本語"};
    EXPECT_EQ(Languages().Options, names);
    EXPECT_TRUE(Languages().Interactable);
    EXPECT_EQ(Languages().Value(), 0);

    Select("ja");
    Panel().Close();
    Panel().Open();
    Step();
    EXPECT_EQ(Languages().Value(), 2) << "it follows a change made while it was hidden";
}

TEST_F(SettingsPanelTest, StartingRemovesTheScreenControls) {
    OpenLoaded();
    // The objects have to be gone from the scene, not merely hidden: Find also reaches inactive
    // objects, so only a null result proves the removal. A further frame is given for it after the
    // one in which the panel starts.
    Step();
    EXPECT_EQ(Find("Canvas/Panel/Resolution"), nullptr);
    EXPECT_EQ(Find("Canvas/Panel/Full Screen"), nullptr);
    EXPECT_EQ(Find("Canvas/Panel/Frame Rate"), nullptr);
}

TEST_F(SettingsPanelTest, ChoosingALanguageSelectsAndStoresItWithoutCallingThePanelBack) {
    OpenLoaded();
    // Starts at 0, so the 1 expected below proves two things: the change was announced, and at
    // that moment the test's own handler was the only subscriber. Afterwards the count is 2, the
    // test and the panel. A panel that failed to subscribe again would leave 1, and one that
    // subscribed twice would leave 3.
    size_t listenersDuringChange = 0;
    Texts().SelectedLocaleChanged().Subscribe([&](const engine::Locale&) {
        listenersDuringChange = Texts().SelectedLocaleChanged().SubscriberCount();
    });
    Languages().SetValue(2); // as a player's choice in the list does
    EXPECT_EQ(Texts().SelectedLocale()->Code, "ja");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", -1), 2);
    EXPECT_EQ(listenersDuringChange, 1u) << "the panel is not listening to its own change";
    EXPECT_EQ(Texts().SelectedLocaleChanged().SubscriberCount(), 2u) << "and listens again";
}

TEST_F(SettingsPanelTest, ALanguageChosenElsewhereMovesTheListWithoutStoringIt) {
    OpenLoaded();
    // The list has to move inside this call, as no frame follows. The preferences file is new for
    // the test, so a Language key could only come from the panel treating the outside change as a
    // player's choice.
    Select("ko");
    EXPECT_EQ(Languages().Value(), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language"));
}

TEST_F(SettingsPanelTest, WithoutLocalesTheListSaysSoAndStaysDisabled) {
    // Has to come before LoadTexts, because it replaces the service with one that has not loaded.
    // Initialization still completes for a missing folder, only with no locales, and that is the
    // state the panel must report in its list and in the log.
    UseTables(_prefsFile.parent_path() / "no-such-localization-folder");
    LoadTexts();
    LoadPanel();
    Panel().Open();
    Step();
    EXPECT_EQ(Languages().Options, std::vector<std::string>{SettingsPanel::NO_LOCALES_AVAILABLE});
    EXPECT_FALSE(Languages().Interactable);
    EXPECT_TRUE(engine::Log::Contains(SettingsPanel::NO_LOCALES_AVAILABLE));
}

TEST_F(SettingsPanelTest, WithNothingStoredBothSlidersStandAtTheTopAtOneHundredPercent) {
    // With no stored level the default is 1 dB, and 10^(1/20) is about 1.122. The sliders end at
    // 1, so they stop there, and the label reads 100% rather than 112%.
    OpenLoaded();
    EXPECT_EQ(Slider("SFX").Value(), 1.0f) << "1 dB is 1.12, above the top";
    EXPECT_EQ(Slider("BGM").Value(), 1.0f);
    EXPECT_EQ(Label("SFX Value"), "100%");
    EXPECT_EQ(Label("BGM Value"), "100%");
}

TEST_F(SettingsPanelTest, AStoredLevelPlacesItsSlider) {
    // Written before the panel opens, because the slider takes its place from the stored level
    // then: 10^(-6.0206/20) = 0.5.
    engine::PlayerPrefs::SetFloat("BGMVolume", -6.0206f);
    OpenLoaded();
    EXPECT_NEAR(Slider("BGM").Value(), 0.5f, 1e-4);
    EXPECT_EQ(Label("BGM Value"), "50%");
}

TEST_F(SettingsPanelTest, MovingASliderSetsTheMixerStoresDecibelsAndWritesThePercentage) {
    OpenLoaded();
    struct Case {
        float Value;
        float Decibels;
        const char* Label;
    };
    // Decibels are 20 * log10(value): 0.25 gives -12.0412 and 0.001 gives -60, while 0 has no
    // logarithm and takes the floor of -80. The label comes from the slider value instead, so
    // 0.001 is 0.1% and rounds to 0%.
    for (const Case& c : {Case{0.5f, -6.0206f, "50%"}, Case{0.001f, -60.0f, "0%"},
                          Case{0.0f, -80.0f, "0%"}, Case{0.25f, -12.0412f, "25%"}}) {
        for (const char* name : {"SFX", "BGM"}) {
            Slider(name).SetValue(c.Value);
            const char* key = std::string(name) == "SFX" ? "SFXVolume" : "BGMVolume";
            // The fallback of 99 lies far from the expected levels, so a key that was not written
            // fails instead of passing by accident.
            EXPECT_NEAR(engine::PlayerPrefs::GetFloat(key, 99.0f), c.Decibels, 1e-3) << c.Value;
            EXPECT_NEAR(Mixer(key), c.Decibels, 1e-3) << c.Value;
            EXPECT_EQ(Label(std::string(name) + " Value"), c.Label) << c.Value;
        }
    }
}

TEST_F(SettingsPanelTest, TheEffectsSliderPlaysOneTestSoundPerFifthOfASecondOfGameTime) {
    OpenLoaded();
    Step(30); // past the first cooldown time
    // How many test sounds one slider change starts.
    auto soundsFrom = [&](const char* slider, float value) {
        const size_t before = TestSounds();
        Slider(slider).SetValue(value);
        return TestSounds() - before;
    };
    // Each value passed in differs from the slider's previous one, so every call is a real change.
    // No frame runs between this line and the next, so no game time passes and the second change
    // falls inside the cooldown.
    EXPECT_EQ(soundsFrom("SFX", 0.5f), 1u);
    EXPECT_EQ(soundsFrom("SFX", 0.6f), 0u) << "two changes within 0.2 s: one sound";
    EXPECT_EQ(soundsFrom("BGM", 0.4f), 0u) << "the music slider plays none";
    // At 60 frames a second 12 frames are exactly 0.2 s, so 13 put the clock clearly past the
    // limit.
    Step(13); // 0.217 s
    EXPECT_EQ(soundsFrom("SFX", 0.7f), 1u);

    Step(13);
    // The cooldown has already run out when time stops, so one more sound is allowed. The 60
    // frames after it add no game time, which keeps the next change silent until the scale is back
    // at 1 and 13 more frames have passed.
    engine::Time::SetTimeScale(0.0f); // paused: the game clock stands
    EXPECT_EQ(soundsFrom("SFX", 0.8f), 1u);
    Step(60);
    EXPECT_EQ(soundsFrom("SFX", 0.9f), 0u) << "no other until the game runs again";
    engine::Time::SetTimeScale(1.0f);
    Step(13);
    EXPECT_EQ(soundsFrom("SFX", 1.0f), 1u);
}

TEST_F(SettingsPanelTest, EscapeClosesAnOpenListFirstThenThePanel) {
    OpenLoaded();
    Languages().Open();
    // Press sends the key down and up in separate frames, so the second Escape counts as a new
    // press. The first must be used up by the open list and not reach the panel as well.
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Languages().IsOpen());
    EXPECT_TRUE(Panel().IsOpen());
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Panel().IsOpen());
}

TEST_F(SettingsPanelTest, AGamepadOpensItWithFocusInsideAndBGivesTheFocusBack) {
    LoadTexts();
    LoadPanel();
    Step();
    engine::Selectable* opener = Find("Canvas/Open Settings")->GetComponent<engine::Button>();
    Frame({engine::InputEvent::PadAdded(1)});
    // The fixture turns off focus from presses and from navigation, so Back is what brings focus
    // in here. The panel is still inactive, which leaves the opener as the only control that can
    // take it.
    Frame({engine::InputEvent::PadDown(1, SDL_CONTROLLER_BUTTON_BACK)});
    ASSERT_EQ(ui->Focused(), opener) << "Back gives the focus, as Tab does";
    Frame({engine::InputEvent::PadDown(1, SDL_CONTROLLER_BUTTON_A)});
    ASSERT_TRUE(Panel().IsOpen());
    EXPECT_EQ(ui->Focused(), &Languages());
    Frame({engine::InputEvent::PadDown(1, SDL_CONTROLLER_BUTTON_B)});
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_EQ(ui->Focused(), opener);
}

TEST_F(SettingsPanelTest, TheMouseOpensItAndItsCloseControlClosesIt) {
    LoadTexts();
    LoadPanel();
    Step();
    // The scene places the opener 400 below the centre of the canvas and the close control 200
    // below it: 540 - 400 = 140 and 540 - 200 = 340. Moving either control in the JSON means
    // changing these points too.
    Click({960, 140}); // the opener's centre in canvas pixels
    ASSERT_TRUE(Panel().IsOpen());
    EXPECT_EQ(ui->Focused(), nullptr) << "a mouse user gets no keyboard focus";
    Click({960, 340}); // the close control
    EXPECT_FALSE(Panel().IsOpen());
}

} // namespace
