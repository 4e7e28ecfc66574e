#pragma once
// Owns a round: prepares the street when the scene starts, shows the title, runs a
// 180-second round with its countdown and counters, pauses and resumes, ends the
// round with the result panel and the high score, and returns to the title by
// reloading the scene. It also holds the scene's references and templates that
// characters and candies need.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/localization/LocalizationOperation.h"
#include "game/npc/NPC.h"
#include "game/round/C.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Animator;
class UIText;
} // namespace engine

namespace game {

class Brekko;
class PlayerController;
class StatPanel;
class TitlePanel;

class StageManager : public engine::Component {
public:
    static constexpr float GAME_DURATION = 180.0f;
    static constexpr float NPC_SPAWN_DELAY = 3.75f;
    static constexpr int FEYRICK_APPEAR_CANDY_COUNT = 150;
    static constexpr float FEYRICK_RESPAWN_DELAY = 20.0f;

    static engine::Handle<StageManager> Instance;
    // A seed that wins over the clock's milliseconds when a stage manager is created:
    // the program sets it from --seed N so runs repeat exactly. Empty: seed from the clock.
    static inline std::optional<std::uint32_t> SeedOverride;
    // A locale code that wins over the stored "Language" for this program run, without
    // being stored (--language CODE). Empty: the stored language.
    static inline std::optional<std::string> LanguageOverride;

    void VisitFields(engine::FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Scene references others reach through the stage.
    engine::Handle<game::PlayerController> PlayerController;
    engine::Handle<game::Brekko> Brekko; // the cannon merchant, when the stage has one
    engine::TemplateRef CandyParticle;
    engine::TemplateRef StarTemplate;
    engine::TemplateRef CannonballTemplate;
    engine::TemplateRef WebTemplate;
    engine::TemplateRef MouseTemplate;
    engine::TemplateRef GlimsaCandyTemplate;
    // An empty template when the stage has no candy templates.
    const engine::TemplateRef& GetRandomCandyTemplate() const;

    // Round state.
    bool IsPlaying = false;
    bool IsPaused = false;
    int SurpriseCount = 0;
    int HitCount = 0;
    int CollectedCandyCount = 0;
    int HobbrinSize = 0;
    std::set<NPC::EID> SpawnedUniqueNPCSet;
    std::vector<engine::Handle<NPC>> NPCInstances;
    // Seconds left in the round, rounded half to even; negative outside a round.
    int RemainingSecond() const;
    // The countdown's label (what it shows now), for reports and tests.
    const engine::UIText* RemainingTimeLabel() const { return _remainingTimeText.Get(); }
    // How often each kind of character was picked by the spawner.
    const std::map<NPC::EID, int>& Frequencies() const { return _frequencies; }

    void StartGame();
    void PauseGame(bool bPause);
    void EndGame();
    void ToTitle();
    void QuitGame();
    bool AddCandyCount(int amount, NPC::EID creator = NPC::EID::None);
    bool UpdateHobbrinSize(int size);
    // Applies the stored settings at every start of the stage: notes the version, picks the
    // first-start language from the system's, selects the stored language once the texts
    // have loaded, switches to full screen at 60 frames a second and sets both volumes.
    void ApplyPlayerPrefSettings();
    // Selects the stored language (or the run's --language); an index outside the list
    // selects the first, English, and says so in the log.
    void HandleLanguageInitializationCompletion(const engine::InitializationOperation& handle);

    // Creates one character on the street from the template, or, with an empty template,
    // from a kind picked so that kinds appear evenly: one not alive now and picked least
    // often so far (random among ties). The character stands at a random spawn point
    // (far kinds three times as far out, the plush kind at the point on the player's
    // side), faces the middle of the street and is told it was spawned. Returns it, or
    // nullptr when nothing could be created (every kind alive, bad scene data).
    NPC* SpawnNPC(const engine::TemplateRef& npc);
    // The pursuer has left the street: it may be sent again FEYRICK_RESPAWN_DELAY
    // seconds of game time from now. Whatever removes the pursuer calls this.
    void OnFeyrickRemoved();
    bool IsFeyrickSpawned() const { return _isFeyrickSpawned; }
    float FeyrickSpawnTime() const { return _feyrickSpawnTime; }

    // World effects (WorldEffects.cpp). Stops the round clock for duration game seconds
    // and moves the round's end by as much; the countdown turns to the highlight font
    // and the stage music slows. A stop during a stop lengthens it.
    void StopTime(float duration);
    // Mirrors the picture, makes the player dizzy and plays the stage music backwards
    // for duration game seconds; a second call moves the end.
    void ReversePower(float duration);
    // Removes a character the spawner created and that is still on the street: its
    // candies drop if it drops them at once, the pursuer's return is scheduled, the
    // achievements of removing the pursuer or the riser are cleared. Anything else
    // (not listed, already leaving) changes nothing. True when it removed npc.
    bool Exterminate(NPC* npc);
    bool IsTimeStopped() const { return _isTimeStopped; }
    float TimeStopEndTime() const { return _timeStopEndTime; }
    bool IsReversed() const { return _isReversed; }
    float ReverseEndTime() const { return _reverseEndTime; }
    float RoundEndTime() const { return _roundEndTime; }

private:
    engine::Routine E_Simulate();
    // Every NPC_SPAWN_DELAY seconds of game time, from the scene's start on, one spawn
    // attempt: the pursuer when it is due, else a picked kind.
    engine::Routine E_SpawnNPC();
    bool IsFeyrickDue() const;
    const engine::TemplateRef* PickNPCTemplate();
    std::optional<engine::Vector3> SpawnPosition(NPC::EID kind) const;
    std::optional<engine::Vector3> PlumkinSpawnPosition() const;
    void SetCandyCountFont(const std::string& font);
    void EndTimeStopWhenDue();
    void EndReversalWhenDue();
    void BuildFrequencies();
    void ResolvePlayerController();
    void SetCanBeControlled(bool bValue);
    void ShowCandyCount();
    static void SetObjectActive(engine::Component* component, bool bActive);
    static void SetObjectActive(engine::GameObject* object, bool bActive);

    engine::Handle<engine::GameObject> _playerObject; // the scene's "PlayerController"

    engine::Handle<engine::UIText> _remainingTimeText;
    engine::Handle<engine::UIText> _candyCountText;
    engine::Handle<TitlePanel> _titlePanel;
    engine::Handle<StatPanel> _pausePanel;
    engine::Handle<StatPanel> _resultPanel;
    engine::Handle<engine::Animator> _loadingPanelAnimator;
    std::vector<engine::Handle<engine::GameObject>> _spawnPoints;
    std::vector<engine::Handle<engine::GameObject>> _plumkinSpawnPoints;
    std::vector<engine::Handle<engine::GameObject>> _objectsToDisactive;
    engine::Handle<engine::GameObject> _touchControlsParent;
    // While it is shown, P, Escape and the gamepad's Start belong to it, not to the pause.
    engine::Handle<engine::GameObject> _settingsPanel;
    std::vector<engine::TemplateRef> _npcTemplates;
    std::vector<engine::TemplateRef> _candyTemplates;
    engine::TemplateRef _feyrickTemplate;
    std::string _halloweenFontAsset = "Halloween";
    std::string _normalFontAsset = "Normal";

    std::map<NPC::EID, int> _frequencies;
    engine::Handle<engine::Animator> _candyCountTextAnimator;
    float _roundEndTime = -1.0f;
    engine::InputAxisName _pauseAxis{C::AXIS_PAUSE};
    int _lastRemainingSecond = -1;
    bool _isFeyrickSpawned = false;
    float _feyrickSpawnTime = -1.0f;
    bool _isReversed = false;
    float _reverseEndTime = -1.0f;
    bool _isTimeStopped = false;
    float _timeStopEndTime = -1.0f;
};

} // namespace game
