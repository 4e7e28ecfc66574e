#pragma once
// Headless play for tests and tools: after the street has prepared, presses the title's
// start control as a player would, plays one or more rounds with scripted input, prints a
// JSON report of each round on its own line, and quits when the last result panel shows
// (with --screenshot the panel stays up until the picture is taken).
//
// Options (after --headless):
//   --rounds K          play K rounds, pressing the result panel's retry control between them
//   --script FILE       timed input (see InputScript.h)
//   --title-script FILE timed input at the title before the first round, its times counted
//                       from when the title shows; start is pressed once it has run out
//   --report json       print one JSON object per round on standard output
//   --autoplay          the built-in bot plays the rounds (see Bot.h)
//   --submit-name NAME  after each round, types NAME into the result panel's name field and
//                       presses submit; the round's report waits for the uploads and lists
//                       them (board and accepted rank, or the error)
//
// In a screenshot run the session never ends the program: the screenshot does.

#include "engine/app/CommandLine.h"
#include "engine/app/GameApp.h"
#include "game/autoplay/Bot.h"
#include "game/autoplay/InputScript.h"
#include "game/round/StreetEvents.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Input;
struct InputEvent;
} // namespace engine

namespace game {

struct UploadReport {
    std::string Board;
    int Rank = 0;      // the accepted rank, when it was accepted
    std::string Error; // why it was not; empty when it was
};

struct RoundReport {
    std::uint32_t Seed = 0;
    int Round = 0;
    int SurpriseCount = 0;
    int HitCount = 0;
    int CollectedCandyCount = 0;
    int HobbrinSize = 0;
    int HighScore = 0;
    double RoundGameSeconds = 0.0;
    std::vector<std::string> CountdownTexts;
    int ClockTicks = 0;
    // What the street did during the round (StreetEvents).
    int TimeStops = 0;
    int Reversals = 0;
    int CannonShots = 0;
    int Exterminations = 0;
    int PursuerAppearances = 0;
    std::map<std::string, int> SpawnedKinds; // template name -> characters spawned
    int MiceReleased = 0;
    int CandiesStolen = 0; // delivered by mice to their thief
    int CandiesEaten = 0;  // swallowed by the other eaters
    int WebsCaught = 0;
    // The kinds of character on the street at some moment of the round, by their ids.
    std::set<int> StreetKinds;
    std::vector<UploadReport> Uploads;
    // Achievements cleared during the round (their names), and whether the round's end
    // saved the achievement progress (the back-end confirmed it).
    std::vector<std::string> AchievementsCleared;
    bool AchievementsSaved = false;

    std::string ToJson() const;
};

class HeadlessSession {
public:
    static constexpr const char* START_CONTROL = "Start Button";
    static constexpr const char* RETRY_CONTROL = "Retry Button";
    static constexpr const char* NAME_CONTROL = "Name Input";
    static constexpr const char* SUBMIT_CONTROL = "Submit Button";
    // Frames the typing and the uploads after a round may take before the session gives up
    // on them and reports the round as it is.
    static constexpr int SUBMIT_FRAME_BUDGET = 1200;

    // A name --submit-name accepts: what the result panel's field keeps whole and the
    // leaderboards store (1-32 characters, no control characters). Empty when it is fine,
    // else what is wrong.
    static std::string CheckSubmitName(std::string_view name);

    static constexpr const char* STAGE_SCENE = "Stage";

    // Reads the session's options; false with a message and exit code for bad ones (a bad
    // option is a usage error, a damaged script a failed run).
    bool Configure(const engine::CommandLine& options, engine::RunError& error);
    // A run that failed on the way (a script clicking a control the scene does not have).
    const std::optional<engine::RunError>& Failure() const { return _failure; }
    bool IsActive() const { return _isActive; }
    bool IsAutoplay() const { return _isAutoplay; }
    // Replays feed the recorded input themselves: the session then only watches and
    // reports, and the end of the recording ends the run.
    void SetWatchOnly(bool bWatchOnly) { _isWatchOnly = bWatchOnly; }
    void SetSeed(std::uint32_t seed) { _seed = seed; }

    // Feeds this frame's input (instead of SDL) and runs the script's due actions.
    void FeedInput(engine::Engine& engine, engine::Input& input);
    // Watches the round after every frame: start, countdown, end, report, next round.
    void AfterFrame(engine::Engine& engine);

    void SetOutput(std::function<void(const std::string&)> output) { _output = std::move(output); }
    const std::vector<RoundReport>& Reports() const { return _reports; }

private:
    enum class EPhase { Preparing, Title, Playing, Ended, Done };
    // Typing --submit-name into the result panel and waiting for its uploads.
    enum class ESubmitStep { None, Focus, Clear, Type, Confirm, Press, Wait };

    void Click(const std::string& objectName);
    void PressAxis(engine::Input& input, const std::string& axis, double releaseAt);
    void RunDueActions(engine::Input& input, double now);
    // Runs the script's actions due at t seconds into it; now is the real time.
    void RunActions(engine::Input& input, const std::vector<ScriptAction>& script, size_t& next,
                    double now, double t);
    bool IsTitleScriptDone() const { return _nextTitleAction >= _titleScript.size(); }
    void RunBot(engine::Engine& engine, engine::Input& input);
    void BeginRound(double now);
    void FinishRound(double now);
    void ReportRound();
    // One step of typing and submitting the name; true once the round's report is out.
    bool StepSubmission(engine::Engine& engine);
    void PressKeyNextFrame(const char* keyName);

    bool _isActive = false;
    int _rounds = 1;
    bool _reportJson = false;
    bool _isAutoplay = false;
    bool _isWatchOnly = false;
    bool _isWaitingForScreenshot = false;
    std::optional<std::string> _submitName;
    ESubmitStep _submitStep = ESubmitStep::None;
    int _submitFrames = 0;
    std::vector<int> _pressNextFrame;
    std::string _typeNextFrame;
    std::optional<Bot> _bot;
    // The bot's look, kept so its lists keep their room from frame to frame (Decide uses it
    // up in place; the next look makes it fresh).
    BotView _view;
    std::uint32_t _seed = 0;
    std::vector<ScriptAction> _script;
    std::string _scriptFile;
    bool _isScriptChecked = false;
    size_t _nextAction = 0;
    std::optional<engine::RunError> _failure;
    std::vector<ScriptAction> _titleScript;
    size_t _nextTitleAction = 0;
    std::optional<double> _titleShownAt;

    EPhase _phase = EPhase::Preparing;
    int _settleFrames = 0;
    std::optional<double> _firstRoundStart;
    double _roundStart = 0.0;
    RoundReport _current;
    // The kinds in _current.StreetKinds below KIND_BITS, as bits: the street's cast is looked
    // over every frame, and a bit is quicker to ask than the set.
    static constexpr int KIND_BITS = 1024;
    std::bitset<KIND_BITS> _recordedKinds;
    StreetEvents _streetAtStart;
    size_t _clearedAtStart = 0;
    int _savesAtStart = 0;
    std::vector<RoundReport> _reports;
    std::vector<std::string> _pendingClicks;
    struct PendingRelease {
        double Time;
        int Scancode;
    };
    std::vector<PendingRelease> _releases;
    std::vector<int> _releaseNextFrame;
    std::function<void(const std::string&)> _output;
};

} // namespace game
