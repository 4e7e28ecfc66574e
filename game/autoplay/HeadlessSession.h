#pragma once
// Headless play for tests and tools: after the street has prepared, presses the title's
// start control as a player would, plays one or more rounds with scripted input, prints a
// JSON report of each round on its own line, and quits when the last result panel shows.
//
// Options (after --headless):
//   --rounds K          play K rounds, pressing the result panel's retry control between them
//   --script FILE       timed input (see InputScript.h)
//   --title-script FILE timed input at the title before the first round, its times counted
//                       from when the title shows; start is pressed once it has run out
//   --report json       print one JSON object per round on standard output
//   --autoplay          the built-in bot plays the rounds (see Bot.h)

#include "engine/app/CommandLine.h"
#include "game/autoplay/Bot.h"
#include "game/autoplay/InputScript.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Input;
struct InputEvent;
} // namespace engine

namespace game {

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

    // Reads the session's options; false with a message for bad ones.
    bool Configure(const engine::CommandLine& options, std::string& error);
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

    bool _isActive = false;
    int _rounds = 1;
    bool _reportJson = false;
    bool _isAutoplay = false;
    bool _isWatchOnly = false;
    std::optional<Bot> _bot;
    std::uint32_t _seed = 0;
    std::vector<ScriptAction> _script;
    size_t _nextAction = 0;
    std::vector<ScriptAction> _titleScript;
    size_t _nextTitleAction = 0;
    std::optional<double> _titleShownAt;

    EPhase _phase = EPhase::Preparing;
    int _settleFrames = 0;
    std::optional<double> _firstRoundStart;
    double _roundStart = 0.0;
    RoundReport _current;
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
