#pragma once
// The settings panel: the language, the sound-effect and music volumes, and links to the
// fonts and libraries the game uses. It opens over the title or the pause panel and
// closes with its close control, Escape or a gamepad's B. Every choice is stored at once.
//
// Language: the dropdown shows "Girls are preparing..." until the localization service
// has loaded, then each locale's name in its own language. Choosing one selects the locale
// and stores its index under "Language"; the panel does not react to its own choice but
// follows a locale changed elsewhere (without storing anything).
// Volumes: a slider value v (1 stands for 100 %) is stored and sent to the mixer as
// 20 × log10(v) dB; moving the effects slider plays a test sound, at most one per
// SFX_TEST_COOLDOWN seconds of game time.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/localization/LocalizationOperation.h"
#include "engine/ui/FocusHandOver.h"

#include <string>

namespace engine {
class AudioSource;
class Dropdown;
class OptionSelector;
class Selectable;
class Slider;
class Toggle;
class UIText;
} // namespace engine

namespace game {

class SettingsPanel : public engine::Component {
public:
    static constexpr float SFX_TEST_COOLDOWN = 0.2f;
    static constexpr const char* NO_LOCALES_AVAILABLE = "No Locales Available.";

    void VisitFields(engine::FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Shows the panel (from the title's or the pause panel's settings control); a player
    // using the keyboard or a gamepad finds the focus on the language dropdown.
    void Open();
    // Hides it; the focus goes back to the control that opened it.
    void Close();
    bool IsOpen() const;

    void InitializeLanguage();
    void HandleLanguageInitializationCompletion(const engine::InitializationOperation& handle);
    void HandleLanguageDropdownValueChanged(int index);
    void HandleSelectedLocaleChanged(const engine::Locale& locale);
    void SetSFXVolume(float value);
    void SetBGMVolume(float value);

private:
    void SubscribeToLocaleChanges();
    void UnsubscribeFromLocaleChanges();

    engine::Handle<engine::Dropdown> _languageDropdown;
    engine::Handle<engine::Dropdown> _resolutionDropdown;
    engine::Handle<engine::Toggle> _fullScreenToggle;
    engine::Handle<engine::OptionSelector> _fpsLimitSelector;
    engine::Handle<engine::Slider> _sfxVolumeSlider;
    engine::Handle<engine::Slider> _bgmVolumeSlider;
    engine::Handle<engine::UIText> _sfxVolumeText;
    engine::Handle<engine::UIText> _bgmVolumeText;
    engine::Handle<engine::AudioSource> _sfxTestAudio;
    float _testSFXCooldown = 0.0f;

    engine::LocaleChangedEvent::Subscription _localeSubscription = 0;
    engine::FocusHandOver _focus;
    bool _wasDropdownOpen = false; // at the end of the last frame
};

} // namespace game
