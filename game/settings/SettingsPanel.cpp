/*
 * Fills the settings controls from the stored preferences and the localization service, then turns
 * a change of language or volume into an immediate effect and a stored value. Start sets up the
 * sliders at once, while the language list stays a disabled placeholder until the localization
 * service has loaded. From then on a single locale subscription keeps the dropdown in step with
 * changes made elsewhere; it is dropped while the panel applies its own choice and taken up again
 * afterwards. LateUpdate remembers from frame to frame whether the list was open, to decide what a
 * closing key closes.
 */
#include "game/settings/SettingsPanel.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/Localization.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/OptionSelector.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiSystem.h"
#include "game/round/C.h"
#include "game/settings/PlayerPrefKeys.h"
#include "game/settings/Volume.h"

namespace game {
namespace {

// Without a running audio system this does nothing, but the setters still store the level and
// write the label.
void SetMixerVolume(const char* parameter, float decibels) {
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        audio->Mixer().SetFloat(parameter, decibels);
    }
}

void WriteLabel(const engine::Handle<engine::UIText>& label, float value) {
    if (label) {
        label->SetText(Volume::Label(value));
    }
}

// Destroys the whole game object that carries the component, not only the component; an unset
// handle is skipped.
template <class T>
void RemoveObject(const engine::Handle<T>& component) {
    if (component) {
        engine::Destroy(component->GetGameObject());
    }
}

} // namespace

void SettingsPanel::VisitFields(engine::FieldVisitor& v) {
    v.Field("_languageDropdown", _languageDropdown);
    v.Field("_resolutionDropdown", _resolutionDropdown);
    v.Field("_fullScreenToggle", _fullScreenToggle);
    v.Field("_fpsLimitSelector", _fpsLimitSelector);
    v.Field("_sfxVolumeSlider", _sfxVolumeSlider);
    v.Field("_bgmVolumeSlider", _bgmVolumeSlider);
    v.Field("_sfxVolumeText", _sfxVolumeText);
    v.Field("_bgmVolumeText", _bgmVolumeText);
}

// The returned functions hold a bare this, so they must not outlive the panel. An unknown name
// gives an empty function, which has to be tested before it is called.
std::function<void()> SettingsPanel::FindMethod(std::string_view name) {
    if (name == "Open") {
        return [this] { Open(); };
    }
    if (name == "Close") {
        return [this] { Close(); };
    }
    return {};
}

void SettingsPanel::Start() {
    InitializeLanguage();
    if (_languageDropdown) {
        _languageDropdown->OnValueChanged.AddListener(
            [this](int index) { HandleLanguageDropdownValueChanged(index); });
    }
    // The game keeps its window settings to itself (full screen, 60 frames a second).
    RemoveObject(_resolutionDropdown);
    RemoveObject(_fullScreenToggle);
    RemoveObject(_fpsLimitSelector);
    _sfxTestAudio.Reset(GetGameObject().GetComponent<engine::AudioSource>());

    using namespace PlayerPrefKeys;
    // The slider is filled before its listener is added, and without notification, so opening the
    // scene neither stores the level again nor plays the test sound. With nothing stored, 1 dB
    // becomes 10^(1/20), about 1.12, which the label caps at 100%.
    if (_sfxVolumeSlider) {
        _sfxVolumeSlider->SetValueWithoutNotify(
            Volume::FromDecibels(engine::PlayerPrefs::GetFloat(SFX_VOLUME, DEFAULT_VOLUME_DB)));
        WriteLabel(_sfxVolumeText, _sfxVolumeSlider->Value());
        _sfxVolumeSlider->OnValueChanged.AddListener([this](float value) { SetSFXVolume(value); });
    }
    if (_bgmVolumeSlider) {
        _bgmVolumeSlider->SetValueWithoutNotify(
            Volume::FromDecibels(engine::PlayerPrefs::GetFloat(BGM_VOLUME, DEFAULT_VOLUME_DB)));
        WriteLabel(_bgmVolumeText, _bgmVolumeSlider->Value());
        _bgmVolumeSlider->OnValueChanged.AddListener([this](float value) { SetBGMVolume(value); });
    }
}

void SettingsPanel::OnDestroy() {
    // The subscribed listener captures this, so it has to go before the panel does.
    UnsubscribeFromLocaleChanges();
}

void SettingsPanel::Open() {
    GetGameObject().SetActive(true);
    // If the panel was hidden while its list was open, the flag may still be set; left so, it
    // would swallow the first Escape after reopening.
    _wasDropdownOpen = false;
    _focus.Take(GetGameObject(), _languageDropdown.Get());
}

void SettingsPanel::Close() {
    if (_languageDropdown) {
        _languageDropdown->Close();
    }
    GetGameObject().SetActive(false);
    _focus.GiveBack(GetGameObject());
}

bool SettingsPanel::IsOpen() const {
    return GetGameObject().ActiveInHierarchy();
}

void SettingsPanel::LateUpdate() {
    const engine::Input& input = engine::GetInput();
    // Example: the list is open and Escape is pressed. If the UI has already closed it this frame,
    // isListOpen is false but _wasDropdownOpen is still true, so the panel stays; the next press
    // finds both false and closes it.
    const bool isListOpen = _languageDropdown && _languageDropdown->IsOpen();
    if (input.GetKeyDown("Escape") || input.GetKeyDown("GamepadB")) {
        // The first press closes an open language list (the UI may already have done so
        // this frame); only the next one closes the panel.
        if (isListOpen) {
            _languageDropdown->Close();
        } else if (!_wasDropdownOpen) {
            Close();
            return;
        }
    }
    // Read afresh instead of reusing isListOpen, because the list may have been closed just above.
    _wasDropdownOpen = _languageDropdown && _languageDropdown->IsOpen();
}

void SettingsPanel::InitializeLanguage() {
    if (_languageDropdown) {
        // Until loading ends, index 0 stands for the placeholder and not for a locale, so the
        // player must not be able to choose it.
        _languageDropdown->Interactable = false;
        _languageDropdown->SetOptions({C::NOW_LOADING});
        _languageDropdown->SetValueWithoutNotify(0);
    }
    engine::InitializationOperation operation =
        engine::Localization::Current().GetInitializationOperation();
    // An operation that is already done is handled on the spot, so the placeholder is replaced
    // before Start goes on.
    if (operation.IsDone()) {
        HandleLanguageInitializationCompletion(operation);
    } else {
        operation.OnCompleted(
            [this](const engine::InitializationOperation& handle) {
                HandleLanguageInitializationCompletion(handle);
            },
            this);
    }
}

// Dropdown entry i is the locale at position i of AvailableLocales. The two handlers below and the
// stored index rely on this, so no locale may be skipped or reordered here.
void SettingsPanel::HandleLanguageInitializationCompletion(const engine::InitializationOperation&) {
    const engine::Localization& localization = engine::Localization::Current();
    const engine::Locale* selected = localization.SelectedLocale();
    std::vector<std::string> names;
    // Stays 0, the first entry, when no locale is selected or the selected one is not listed.
    int selectedIndex = 0;
    for (const engine::Locale& locale : localization.AvailableLocales()) {
        if (selected && locale == *selected) {
            selectedIndex = static_cast<int>(names.size());
        }
        names.push_back(locale.NativeName);
    }
    // The error text becomes the only entry, and the dropdown stays disabled because that entry
    // has no locale behind it.
    if (names.empty()) {
        engine::Log::Error(NO_LOCALES_AVAILABLE);
        names.push_back(NO_LOCALES_AVAILABLE);
    } else if (_languageDropdown) {
        _languageDropdown->Interactable = true;
    }
    if (_languageDropdown) {
        _languageDropdown->SetOptions(std::move(names));
        _languageDropdown->SetValueWithoutNotify(selectedIndex);
    }
    SubscribeToLocaleChanges();
}

void SettingsPanel::HandleLanguageDropdownValueChanged(int index) {
    // Unsubscribed first so that SetSelectedLocale does not call back into this panel. An index
    // outside the list selects and stores nothing, but the subscription is still restored at the
    // end.
    UnsubscribeFromLocaleChanges();
    engine::Localization& localization = engine::Localization::Current();
    const auto& locales = localization.AvailableLocales();
    if (index >= 0 && index < static_cast<int>(locales.size())) {
        const engine::Locale chosen = locales[static_cast<size_t>(index)];
        localization.SetSelectedLocale(chosen);
        engine::PlayerPrefs::SetInt(PlayerPrefKeys::LANGUAGE, index);
    }
    SubscribeToLocaleChanges();
}

void SettingsPanel::HandleSelectedLocaleChanged(const engine::Locale& locale) {
    const auto& locales = engine::Localization::Current().AvailableLocales();
    for (size_t i = 0; i < locales.size(); ++i) {
        if (locales[i] == locale && _languageDropdown) {
            // Set without notification; otherwise a change made elsewhere would come back as the
            // player's choice and be stored.
            _languageDropdown->SetValueWithoutNotify(static_cast<int>(i));
        }
    }
}

void SettingsPanel::SetSFXVolume(float value) {
    // Mixer and preferences both get decibels, not the slider's value: 0.5 gives about -6.02 dB,
    // which Start turns back into 0.5.
    const float decibels = Volume::ToDecibels(value);
    SetMixerVolume(PlayerPrefKeys::SFX_VOLUME, decibels);
    engine::PlayerPrefs::SetFloat(PlayerPrefKeys::SFX_VOLUME, decibels);
    WriteLabel(_sfxVolumeText, value);
    const float now = engine::Time::Now();
    // Holds the game time after which the next test sound may play: one played at 10.0 s sets it
    // to 10.2, and slider moves up to then stay silent, so a drag does not pile up sounds.
    if (now > _testSFXCooldown) {
        if (_sfxTestAudio) {
            _sfxTestAudio->PlayOneShot();
        }
        _testSFXCooldown = now + SFX_TEST_COOLDOWN;
    }
}

void SettingsPanel::SetBGMVolume(float value) {
    const float decibels = Volume::ToDecibels(value);
    SetMixerVolume(PlayerPrefKeys::BGM_VOLUME, decibels);
    engine::PlayerPrefs::SetFloat(PlayerPrefKeys::BGM_VOLUME, decibels);
    WriteLabel(_bgmVolumeText, value);
}

void SettingsPanel::SubscribeToLocaleChanges() {
    // Dropping any earlier subscription first keeps it to one at most, however often this is
    // called.
    UnsubscribeFromLocaleChanges();
    _localeSubscription = engine::Localization::Current().SelectedLocaleChanged().Subscribe(
        [this](const engine::Locale& locale) { HandleSelectedLocaleChanged(locale); }, this);
}

void SettingsPanel::UnsubscribeFromLocaleChanges() {
    // 0 means not subscribed, so a repeated call does nothing.
    if (_localeSubscription != 0) {
        engine::Localization::Current().SelectedLocaleChanged().Unsubscribe(_localeSubscription);
        _localeSubscription = 0;
    }
}

} // namespace game
