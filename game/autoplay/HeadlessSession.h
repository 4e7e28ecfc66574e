#pragma once
// Headless play for tests and tools: after the street has prepared, presses the title's
// start control as a player would, plays one or more rounds with scripted input, prints a
// JSON report of each round on its own line, and quits when the last result panel shows.
//
// Options (after --headless):
//   --rounds K          play K rounds, pressing the result panel's retry control between them
//   --script FILE       timed input (see InputScript.h)
//   --report json       print one JSON object per round on standard output
//   --autoplay          the built-in bot plays the rounds (see Bot.h)
//   --submit-name NAME  after each round, types NAME into the result panel's name field and
//                       presses submit; the round's report waits for the uploads and lists
//                       them (board and accepted rank, or the error)
//
// In a screenshot run the session never ends the program: the screenshot does.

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
    std::vector<UploadReport> Uploads;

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
    // Typing --submit-name into the result panel and waiting for its uploads.
    enum class ESubmitStep { None, Focus, Clear, Type, Confirm, Press, Wait };

    void Click(const std::string& objectName);
    void PressAxis(engine::Input& input, const std::string& axis, double releaseAt);
    void RunDueActions(engine::Input& input, double now);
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
    bool _isScreenshot = false;
    std::optional<std::string> _submitName;
    ESubmitStep _submitStep = ESubmitStep::None;
    int _submitFrames = 0;
    std::vector<int> _pressNextFrame;
    std::string _typeNextFrame;
    std::optional<Bot> _bot;
    std::uint32_t _seed = 0;
    std::vector<ScriptAction> _script;
    size_t _nextAction = 0;

    EPhase _phase = EPhase::Preparing;
    int _settleFrames = 0;
    std::optional<double> _firstRoundStart;
    double _roundStart = 0.0;
    RoundReport _current;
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
