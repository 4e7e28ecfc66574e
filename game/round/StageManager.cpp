/*
 * Runs a stage from loading to result: it fast-forwards the street behind the loading panel, then
 * starts, times, pauses and ends rounds and keeps their score. Awake prepares the references and
 * pick counts, and Start launches the spawning and the preparation. StartGame sets IsPlaying,
 * which opens the way for the countdown, pausing and scoring, and EndGame clears it. Update ends
 * the round when game time reaches _roundEndTime, while FixedUpdate shows the seconds left until
 * that same moment. Sounds, music and the player's control are reached through StageLinks.
 */
#include "game/round/StageManager.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/Localization.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UIText.h"
#include "game/characters/Brekko.h"
#include "game/data/DataManager.h"
#include "game/leaderboard/StatPanel.h"
#include "game/platform/SystemLanguage.h"
#include "game/player/PlayerController.h"
#include "game/round/StageLinks.h"
#include "game/round/TemplateKind.h"
#include "game/settings/PlayerPrefKeys.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace game {

engine::Handle<StageManager> StageManager::Instance;

namespace {

// Fifty game seconds at fifty times speed take about one real second behind the loading panel.
constexpr float PREPARATION_TIME_SCALE = 50.0f;
constexpr float PREPARATION_GAME_SECONDS = 50.0f;
constexpr int START_CANDY_COUNT = 20;
constexpr const char* STAGE_SCENE = "Stage";
constexpr int TARGET_FRAME_RATE = 60;

std::uint32_t WallClockMilliseconds() {
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // Keeps the part below one second, so the seed is one of 0 to 999: 1234567 ms gives 567.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(sinceEpoch).count() % 1000);
}

int HighScore() {
    return engine::PlayerPrefs::GetInt(C::HIGH_SCORE_1_2, 0);
}

// Formats whole seconds as minutes and seconds: 125 becomes "02:05".
std::string CountdownText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void PlaySound(Sound::ESound eSound) {
    // An empty std::function tests as false, and calling one would throw, so the link is checked
    // first.
    if (const auto& play = StageLinks::Current().PlaySound) {
        play(eSound, 1.0f);
    }
}

void SetSFXMute(bool bMute) {
    if (const auto& mute = StageLinks::Current().SetSFXMute) {
        mute(bMute);
    }
}

void Call(const std::function<void()>& link) {
    if (link) {
        link();
    }
}

} // namespace

void StageManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("PlayerController", _playerObject);
    v.Field("Brekko", Brekko);
    v.Field("_remainingTimeText", _remainingTimeText);
    v.Field("_candyCountText", _candyCountText);
    v.Field("_titlePanel", _titlePanel);
    v.Field("_pausePanel", _pausePanel);
    v.Field("_resultPanel", _resultPanel);
    v.Field("_loadingPanelAnimator", _loadingPanelAnimator);
    v.Field("_spawnPoints", _spawnPoints);
    v.Field("_plumkinSpawnPoints", _plumkinSpawnPoints);
    v.Field("_objectsToDisactive", _objectsToDisactive);
    v.Field("_touchControlsParent", _touchControlsParent);
    v.Field("_settingsPanel", _settingsPanel);
    v.Field("_npcTemplates", _npcTemplates);
    v.Field("_candyTemplates", _candyTemplates);
    v.Field("_feyrickTemplate", _feyrickTemplate);
    v.Field("CandyParticle", CandyParticle);
    v.Field("StarTemplate", StarTemplate);
    v.Field("CannonballTemplate", CannonballTemplate);
    v.Field("WebTemplate", WebTemplate);
    v.Field("MouseTemplate", MouseTemplate);
    v.Field("GlimsaCandyTemplate", GlimsaCandyTemplate);
    v.Field("_halloweenFontAsset", _halloweenFontAsset);
    v.Field("_normalFontAsset", _normalFontAsset);
}

// Turns a method name into an action on this stage. "Pause" and "Resume" both lead to PauseGame,
// and an unknown name gives an empty function that the caller has to test for. The actions hold a
// plain pointer to this manager, so they must not be called after it is gone.
std::function<void()> StageManager::FindMethod(std::string_view name) {
    if (name == "StartGame") {
        return [this] { StartGame(); };
    }
    if (name == "ToTitle") {
        return [this] { ToTitle(); };
    }
    if (name == "QuitGame") {
        return [this] { QuitGame(); };
    }
    if (name == "Pause") {
        return [this] { PauseGame(true); };
    }
    if (name == "Resume") {
        return [this] { PauseGame(false); };
    }
    return {};
}

void StageManager::Awake() {
    if (Instance) {
        engine::Log::Error("StageManager already exists!");
    }
    Instance.Reset(this);
    // Seeded here, before Start launches the spawner, so that with a SeedOverride the random picks
    // of the street start from the same state in each run.
    engine::Random::InitState(SeedOverride.value_or(WallClockMilliseconds()));

    ResolvePlayerController();
    if (_remainingTimeText) {
        _remainingTimeText->SetText("");
    }
    if (_loadingPanelAnimator) {
        SetObjectActive(_loadingPanelAnimator.Get(), true);
    }
    if (_candyCountText) {
        _candyCountTextAnimator.Reset(_candyCountText->GetComponent<engine::Animator>());
    }

    SpawnedUniqueNPCSet.clear();
    NPCInstances.clear();
    // Has to be done before E_SpawnNPC runs: PickNPCTemplate passes over a kind that has no entry
    // in _frequencies.
    BuildFrequencies();

    for (const auto& object : _objectsToDisactive) {
        // Switched on before being hidden, so an object stored as inactive in the scene still gets
        // one activation here.
        SetObjectActive(object.Get(), true);
        SetObjectActive(object.Get(), false);
    }
    SetObjectActive(_titlePanel.Get(), true);
    SetObjectActive(_touchControlsParent.Get(), false);
}

void StageManager::Start() {
    DataManager::Initialize();
    // The settings come before E_Simulate, so the mute it begins with follows the stored volumes
    // being written to the mixer.
    ApplyPlayerPrefSettings();
    StartRoutine(E_SpawnNPC());
    StartRoutine(E_Simulate());
}

// Lets the street fill up before the player sees it. E_SpawnNPC keeps its schedule in game time,
// so the raised time scale speeds up its attempts too. The effects are muted meanwhile, and the
// time scale is back to normal before the loading panel fades and the sound returns.
engine::Routine StageManager::E_Simulate() {
    SetSFXMute(true);
    engine::Log::SetEnabled(false);
    engine::Time::SetTimeScale(PREPARATION_TIME_SCALE);
    co_await engine::WaitForSeconds{PREPARATION_GAME_SECONDS};
    engine::Time::SetTimeScale(1.0f);
    if (_loadingPanelAnimator) {
        _loadingPanelAnimator->SetTrigger("FadeOut");
    }
    SetSFXMute(false);
}

void StageManager::ApplyPlayerPrefSettings() {
    using namespace PlayerPrefKeys;
    const std::string version = engine::Application::Version();
    if (engine::PlayerPrefs::GetString(LAST_VERSION, "") != version) {
        engine::PlayerPrefs::SetString(LAST_VERSION, version);
    }
    // The system's language is taken just when none is stored, so a language chosen earlier
    // survives the next start.
    if (!engine::PlayerPrefs::HasKey(LANGUAGE)) {
        engine::PlayerPrefs::SetInt(LANGUAGE, static_cast<int>(platform::SystemLanguage()));
    }
    engine::InitializationOperation languages =
        engine::Localization::Current().GetInitializationOperation();
    // The languages may be ready already or become ready later; both ways end in the same handler.
    if (languages.IsDone()) {
        HandleLanguageInitializationCompletion(languages);
    } else {
        languages.OnCompleted(
            [this](const engine::InitializationOperation& handle) {
                HandleLanguageInitializationCompletion(handle);
            },
            this);
    }
    engine::Screen::SetFullScreen(true);
    engine::Screen::SetTargetFrameRate(TARGET_FRAME_RATE);
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        // The mixer starts from the player's stored levels, or from DEFAULT_VOLUME_DB where
        // nothing is stored.
        audio->Mixer().SetFloat(SFX_VOLUME,
                                engine::PlayerPrefs::GetFloat(SFX_VOLUME, DEFAULT_VOLUME_DB));
        audio->Mixer().SetFloat(BGM_VOLUME,
                                engine::PlayerPrefs::GetFloat(BGM_VOLUME, DEFAULT_VOLUME_DB));
    }
}

// Picks the language to show: LanguageOverride first, if its code matches a locale, and otherwise
// the stored number, used as a position in the list of locales. The override is not written to the
// preferences, so it does not replace the player's choice.
void StageManager::HandleLanguageInitializationCompletion(const engine::InitializationOperation&) {
    engine::Localization& localization = engine::Localization::Current();
    const auto& locales = localization.AvailableLocales();
    if (locales.empty()) {
        return;
    }
    if (LanguageOverride) {
        for (const engine::Locale& locale : locales) {
            if (locale.Code == *LanguageOverride) {
                localization.SetSelectedLocale(locale);
                return;
            }
        }
        engine::Log::Error("StageManager: --language " + *LanguageOverride +
                           " is not one of the game's languages; using the stored one");
    }
    const int stored = engine::PlayerPrefs::GetInt(PlayerPrefKeys::LANGUAGE, 0);
    int index = stored;
    // With three locales, positions 0 to 2 are valid; a stored 3 or -1 shows the first one instead
    // of reading outside the list. The stored value itself stays as it is.
    if (stored < 0 || stored >= static_cast<int>(locales.size())) {
        engine::Log::Failure("StageManager: the stored language " + std::to_string(stored) +
                             " is not one of the " + std::to_string(locales.size()) +
                             " languages; showing " + locales.front().NativeName);
        index = 0;
    }
    localization.SetSelectedLocale(locales[static_cast<size_t>(index)]);
}

void StageManager::Update() {
    if (!IsPlaying) {
        return;
    }
    EndReversalWhenDue();
    // A pause sets the time scale to zero, which holds the game clock, so the round does not run
    // out while paused.
    if (engine::Time::NowPrecise() >= _roundEndTime) {
        EndGame();
        return;
    }
    if (_settingsPanel && _settingsPanel->ActiveInHierarchy()) {
        return; // the settings panel takes Escape; the round stays paused beneath it
    }
    const engine::Input& input = engine::GetInput();
    // P and Escape always; the "Pause" binding adds a gamepad's Start (and any rebinding).
    // The keys are looked up by name only in frames where some button went down.
    const bool isKeyDown =
        input.AnyButtonWentDown() && (input.GetKeyDown("P") || input.GetKeyDown("Escape"));
    // The same input pauses and resumes, because the opposite of the current state is asked for.
    if (isKeyDown || input.GetButtonDown(_pauseAxis)) {
        PauseGame(!IsPaused);
    }
}

void StageManager::FixedUpdate() {
    // Called ahead of the checks, so a time stop that is due ends even when no round is being
    // played, and the countdown goes on in this same step.
    EndTimeStopWhenDue();
    if (!IsPlaying || _isTimeStopped) {
        return;
    }
    const int remaining = RemainingSecond();
    // Several fixed steps fall within one second. Acting just when the number changes keeps the
    // text from being rebuilt and the tick from sounding in each of them.
    if (remaining == _lastRemainingSecond || remaining <= 0) {
        return;
    }
    if (_remainingTimeText) {
        _remainingTimeText->SetText(CountdownText(remaining));
    }
    // Ticks at 30 and 29 announce the last half minute, 28 to 11 pass silently, and from 10 down
    // to 1 each new number ticks. The font set here stays until StartGame puts the plain one back.
    if (remaining == 30 || remaining == 29) {
        if (_remainingTimeText) {
            _remainingTimeText->FontName = _halloweenFontAsset;
        }
        PlaySound(Sound::ESound::ClockTick);
    } else if (remaining <= 10) {
        PlaySound(Sound::ESound::ClockTick);
    }
    _lastRemainingSecond = remaining;
}

// Rounds to the nearest second: 12.4 gives 12, 12.5 gives 12 and 13.5 gives 14. With 0.4 seconds
// left the result is 0, which FixedUpdate does not show, so "00:01" stands until EndGame clears
// the text.
int StageManager::RemainingSecond() const {
    // The clock's default rounding mode sends exact halves to the even neighbour.
    return static_cast<int>(std::nearbyint(_roundEndTime - engine::Time::NowPrecise()));
}

const engine::TemplateRef& StageManager::GetRandomCandyTemplate() const {
    // A static empty reference gives the function something lasting to return when the stage has
    // no candy templates; callers have to test the result before using it.
    static const engine::TemplateRef none;
    if (_candyTemplates.empty()) {
        return none;
    }
    return _candyTemplates[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(_candyTemplates.size())))];
}

void StageManager::StartGame() {
    SurpriseCount = 0;
    HitCount = 0;
    // Set directly, since AddCandyCount refuses changes until IsPlaying is true.
    CollectedCandyCount = START_CANDY_COUNT;

    SetObjectActive(_remainingTimeText.Get(), true);
    if (_remainingTimeText) {
        // A round started again from the result panel begins in the plain font too.
        _remainingTimeText->FontName = _normalFontAsset;
    }
    SetCandyCountFont(_normalFontAsset);
    ShowCandyCount();
    SetObjectActive(_candyCountText.Get(), true);
    SetObjectActive(_titlePanel.Get(), false);
    SetObjectActive(_resultPanel.Get(), false);

    IsPlaying = true;
    // Must be set before the next Update: EndGame leaves -1 here, and with IsPlaying true that
    // would end the new round at once.
    _roundEndTime = static_cast<float>(engine::Time::NowPrecise() + GAME_DURATION);

    SetCanBeControlled(true);
    Call(StageLinks::Current().PlayStageBGM);
    SetObjectActive(_touchControlsParent.Get(), true);
}

// Stops or resumes the round by way of the time scale. Only pausing depends on a running round;
// resuming is accepted at any time, which ToTitle relies on.
void StageManager::PauseGame(bool bPause) {
    if (bPause && !IsPlaying) {
        // Only a round being played pauses: frozen behind the title or the result panel,
        // the street would never move again.
        return;
    }
    if (bPause) {
        IsPaused = true;
        if (_pausePanel) {
            SetObjectActive(_pausePanel.Get(), true);
            _pausePanel->UpdateTexts(SurpriseCount, HitCount, CollectedCandyCount, HobbrinSize);
        }
        engine::Time::SetTimeScale(0.0f);
        SetObjectActive(_touchControlsParent.Get(), false);
    } else {
        engine::Time::SetTimeScale(1.0f);
        SetObjectActive(_pausePanel.Get(), false);
        IsPaused = false;
        SetObjectActive(_touchControlsParent.Get(), true);
    }
}

// Closes the round once: IsPlaying is cleared first, so a second call returns at once and
// AddCandyCount refuses further changes. The result panel, the high score and the achievements
// therefore all see the same final count.
void StageManager::EndGame() {
    if (!IsPlaying) {
        return;
    }
    IsPlaying = false;
    SetCanBeControlled(false);
    _roundEndTime = -1.0f;
    if (_remainingTimeText) {
        _remainingTimeText->SetText("");
    }
    SetObjectActive(_candyCountText.Get(), false);

    if (_resultPanel) {
        SetObjectActive(_resultPanel.Get(), true);
        _resultPanel->UpdateTexts(SurpriseCount, HitCount, CollectedCandyCount, HobbrinSize);
    }
    PlaySound(Sound::ESound::Result);
    Call(StageLinks::Current().PlayTitleBGM);

    // A count equal to the stored high score writes nothing.
    if (HighScore() < CollectedCandyCount) {
        engine::PlayerPrefs::SetInt(C::HIGH_SCORE_1_2, CollectedCandyCount);
    }
    using A = ArchievementInfo::EID;
    for (A id : {A::YouseiClassKarakasa, A::KarakasaClassKarakasa, A::OniClassKarakasa,
                 A::IdolClassKarakasa}) {
        DataManager::TryUpdateArchievementProgress(id, CollectedCandyCount, true);
    }
    DataManager::SaveArchievementData();
}

void StageManager::ToTitle() {
    // Resumes first, so the scene load does not begin with the time scale of zero that a pause
    // leaves behind.
    PauseGame(false);
    engine::SceneManager::LoadScene(STAGE_SCENE);
}

void StageManager::QuitGame() {
    engine::Log::Info("QuitGame()");
    engine::Application::Quit();
}

// Adds or takes candies and tells the caller whether it happened. A loss larger than the count is
// refused as a whole, not cut down: with 5 candies, -8 returns false and leaves 5, while -5
// returns true and leaves 0.
bool StageManager::AddCandyCount(int amount, NPC::EID creator) {
    if (!IsPlaying) {
        return false;
    }
    // Added in 64 bits, because the sum could overflow an int. A count of 2147483600 plus 100 is
    // then held at 2147483647.
    const long long next = static_cast<long long>(CollectedCandyCount) + amount;
    if (amount < 0 && next < 0) {
        return false;
    }
    CollectedCandyCount = static_cast<int>(std::min<long long>(next, INT32_MAX));
    if (creator == NPC::EID::Tubrik) {
        DataManager::AddArchievementProgress(ArchievementInfo::EID::BorrowedCandies, amount, false);
    }
    ShowCandyCount();
    if (_candyCountTextAnimator) {
        _candyCountTextAnimator->SetTrigger("Trigger");
    }
    // The stored high score is not updated until EndGame, so during the round this compares with
    // the record from before it. A later loss does not switch the font back here.
    if (CollectedCandyCount > HighScore()) {
        SetCandyCountFont(_halloweenFontAsset);
    }
    return true;
}

// Records a size that is at least the largest so far. After 3, a 2 is refused, while another 3 is
// accepted and returns true.
bool StageManager::UpdateHobbrinSize(int size) {
    if (!IsPlaying || size < HobbrinSize) {
        return false;
    }
    using A = ArchievementInfo::EID;
    for (A id : {A::DownTheHatch, A::YumYumYummy, A::MoreMoreMoreMore}) {
        DataManager::TryUpdateArchievementProgress(id, size, false);
    }
    HobbrinSize = size;
    return true;
}

void StageManager::SetCandyCountFont(const std::string& font) {
    if (_candyCountText) {
        _candyCountText->FontName = font;
    }
}

void StageManager::ShowCandyCount() {
    if (_candyCountText) {
        _candyCountText->SetText(std::to_string(CollectedCandyCount));
    }
}

// Gives each kind of character a pick count of zero, from which PickNPCTemplate later takes the
// least picked. Templates whose kind cannot be told share the entry for None.
void StageManager::BuildFrequencies() {
    _frequencies.clear();
    for (const auto& npcTemplate : _npcTemplates) {
        const NPC::EID kind = TemplateKind(npcTemplate).value_or(NPC::EID::None);
        // emplace leaves an existing entry alone and reports false, which is how a second template
        // of the same kind is noticed.
        if (!_frequencies.emplace(kind, 0).second) {
            engine::Log::Error("StageManager: two character templates have the kind " +
                               std::to_string(static_cast<int>(kind)) + " ('" + npcTemplate.Name +
                               "'); only the first is spawned");
        }
    }
}

// The player is found by its registered name, so the round needs none of the player's
// own code to run without it.
void StageManager::ResolvePlayerController() {
    PlayerController.Reset();
    if (!_playerObject) {
        return;
    }
    const auto& registry = engine::ComponentRegistry::Global();
    for (const auto& component : _playerObject->Components()) {
        if (registry.NameOf(*component) == "PlayerController") {
            // The cast relies on the name alone, so "PlayerController" must stay registered for
            // this very class. The game:: prefix is needed because the member of the same name
            // hides the class here.
            PlayerController.Reset(static_cast<game::PlayerController*>(component.get()));
            return;
        }
    }
    engine::Log::Error("StageManager: object '" + _playerObject->Name +
                       "' has no PlayerController");
}

void StageManager::SetCanBeControlled(bool bValue) {
    const auto& link = StageLinks::Current().SetCanBeControlled;
    // Does nothing without the link or without a player, so a round can also start and end on a
    // stage that lacks them.
    if (link && PlayerController) {
        link(*PlayerController, bValue);
    }
}

// Switches the whole object that holds the component, not just the component. Both overloads
// accept null, which lets a scene leave panels and texts unset.
void StageManager::SetObjectActive(engine::Component* component, bool bActive) {
    if (component) {
        component->GetGameObject().SetActive(bActive);
    }
}

void StageManager::SetObjectActive(engine::GameObject* object, bool bActive) {
    if (object) {
        object->SetActive(bActive);
    }
}

} // namespace game
