/*
 * Plays rounds of the street with no one at the controls and records what each one brought.
 * Configure reads the options and has to come first, since it also sets where report lines go.
 * FeedInput then turns queued keys, text and clicks, due script actions and the bot's command into
 * input events, and AfterFrame reads the stage and moves the phase on from Preparing to Title,
 * Playing and Ended, then back to Playing or on to Done. The two meet in the queues: what
 * AfterFrame decides is only queued, and reaches the game at the next FeedInput. BeginRound notes
 * the run-wide counters and FinishRound takes the difference, so a report covers its own round
 * alone.
 */
#include "game/autoplay/HeadlessSession.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiSystem.h"
#include "game/candy/CandyMoverTally.h"
#include "game/data/BackendManager.h"
#include "game/data/DataManager.h"
#include "game/leaderboard/ResultPanel.h"
#include "game/presentation/SoundManager.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include "service/Limits.h"
#include "service/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {
namespace {

// The prepared street shows its title for a moment before the player reaches for start.
constexpr int TITLE_SETTLE_FRAMES = 30;

// Looks at the axis's positive bindings only and skips those of other devices, so an axis bound to
// a mouse button alone gives nothing.
std::optional<int> FirstKeyOf(const engine::Input& input, const std::string& axis) {
    const engine::InputAxisBinding* binding = input.Bindings().Find(axis);
    if (!binding) {
        return std::nullopt;
    }
    for (const engine::InputButton& b : binding->Positive) {
        if (b.Source == engine::InputButton::Device::Keyboard) {
            return b.Code;
        }
    }
    return std::nullopt;
}

// True when a press at the control's centre would reach it (nothing covers it).
bool IsClickable(engine::Engine& engine, const std::string& name);

// The first object in scene order that has the name, is switched on, is not being destroyed and
// has a rectangle. One that fails a test is passed over and the search goes on, so a switched-off
// namesake does not hide a live one.
std::optional<engine::Vector2> ControlCentre(engine::Engine& engine, const std::string& name) {
    for (const auto& object : engine.GetScene().Objects()) {
        if (object->Name == name && object->ActiveInHierarchy() && !object->IsDestroying()) {
            if (auto* rect = object->GetComponent<engine::RectTransform>()) {
                return rect->WorldRect().Center();
            }
        }
    }
    return std::nullopt;
}

// Any object of that name, switched on or not: panels wait switched off until they show.
bool HasObjectNamed(engine::Engine& engine, const std::string& name) {
    for (const auto& object : engine.GetScene().Objects()) {
        if (object->Name == name) {
            return true;
        }
    }
    return false;
}

// Asks the UI which control would take a press at the centre, and compares by name. A panel lying
// over the control, or a handler on a parent with another name, makes this false, as does a
// control that is switched off or not interactable.
bool IsClickable(engine::Engine& engine, const std::string& name) {
    const std::optional<engine::Vector2> at = ControlCentre(engine, name);
    engine::UiSystem* ui = engine.GetSystem<engine::UiSystem>();
    if (!at || !ui) {
        return false;
    }
    const engine::Selectable* handler = ui->HandlerAt(*at);
    return handler && handler->GetGameObject().Name == name && handler->IsInteractable();
}

} // namespace

// The ordered JSON type keeps the keys in the order they are set here, and dump without an indent
// gives a single line, so each round is one line of output.
std::string RoundReport::ToJson() const {
    nlohmann::ordered_json j;
    j["seed"] = Seed;
    j["round"] = Round;
    j["surpriseCount"] = SurpriseCount;
    j["hitCount"] = HitCount;
    j["collectedCandyCount"] = CollectedCandyCount;
    j["hobbrinSize"] = HobbrinSize;
    j["highScore"] = HighScore;
    // Rounded to whole milliseconds: 61.23456 becomes 61234.56, then 61235, then 61.235.
    j["roundGameSeconds"] = std::round(RoundGameSeconds * 1000.0) / 1000.0;
    j["countdownTexts"] = CountdownTexts;
    j["clockTicks"] = ClockTicks;
    j["timeStops"] = TimeStops;
    j["reversals"] = Reversals;
    j["cannonShots"] = CannonShots;
    j["exterminations"] = Exterminations;
    j["pursuerAppearances"] = PursuerAppearances;
    j["spawnedKinds"] = SpawnedKinds;
    j["miceReleased"] = MiceReleased;
    j["candiesStolen"] = CandiesStolen;
    j["candiesEaten"] = CandiesEaten;
    j["websCaught"] = WebsCaught;
    j["streetKinds"] = StreetKinds;
    nlohmann::ordered_json uploads = nlohmann::ordered_json::array();
    for (const UploadReport& upload : Uploads) {
        nlohmann::ordered_json u;
        u["board"] = upload.Board;
        // An empty Error is what marks a success, so an entry carries either a rank or an error,
        // not both.
        if (upload.Error.empty()) {
            u["rank"] = upload.Rank;
        } else {
            u["error"] = upload.Error;
        }
        uploads.push_back(std::move(u));
    }
    j["uploads"] = std::move(uploads);
    j["achievementsCleared"] = AchievementsCleared;
    j["achievementsSaved"] = AchievementsSaved;
    return j.dump();
}

// Returns what is wrong with the name, or an empty string when it will do. The name must pass the
// service's rule and also come through the text field's own cleaning unchanged, because it is
// typed into that field later and a shortened name would be sent in place of the one asked for.
std::string HeadlessSession::CheckSubmitName(std::string_view name) {
    const service::Result<std::string> stored = service::NormalizeUserName(name);
    if (!stored) {
        return stored.GetError().Message;
    }
    if (engine::TextField::Clean(name, service::MAX_USER_NAME_CHARACTERS) != name) {
        return "the name field keeps at most " + std::to_string(service::MAX_USER_NAME_CHARACTERS) +
               " characters";
    }
    return {};
}

// Reads the session's own options out of Extra, where a key is followed by its value except for
// --autoplay. On false the error is filled in: EXIT_USAGE for a wrong command line or a script
// that is not there, EXIT_FAILED for a script that was found but cannot be used.
bool HeadlessSession::Configure(const engine::CommandLine& options, engine::RunError& error) {
    _isActive = options.Headless;
    _seed = options.Seed.value_or(0);
    _isWaitingForScreenshot = options.Screenshot.has_value();
    auto usage = [&error](std::string message) {
        error = {std::move(message), engine::CommandLine::EXIT_USAGE};
        return false;
    };
    for (size_t i = 0; i < options.Extra.size();) {
        const std::string& key = options.Extra[i];
        if (key == "--autoplay") { // a flag without a value
            _isAutoplay = true;
            ++i;
            continue;
        }
        if (i + 1 >= options.Extra.size()) {
            break;
        }
        const std::string& value = options.Extra[i + 1];
        i += 2;
        if (key == "--rounds") {
            char* end = nullptr;
            const long rounds = std::strtol(value.c_str(), &end, 10);
            // strtol stops at the first character that is no digit, so "12x" leaves end at the x
            // and is refused. An empty value has to be tested apart, as there end already stands
            // at the terminator.
            if (value.empty() || *end != '\0' || rounds < 1 || rounds > 1000) {
                return usage("--rounds needs a whole number from 1 to 1000, not '" + value + "'");
            }
            _rounds = static_cast<int>(rounds);
        } else if (key == "--script") {
            InputScriptResult script = LoadInputScript(value);
            if (script.IsMissing) {
                return usage("--script " + script.Error);
            }
            if (!script.IsOk()) {
                error = {script.Error, engine::CommandLine::EXIT_FAILED};
                return false;
            }
            const engine::InputBindings& bindings = engine::GetInput().Bindings();
            // Axis names can be checked now because the bindings are already there. The controls a
            // script clicks are checked in AfterFrame, once there is a scene to look in.
            const std::string axes = CheckScriptAxes(
                script.Actions, value, [&](const auto& a) { return bindings.Find(a) != nullptr; });
            if (!axes.empty()) {
                error = {axes, engine::CommandLine::EXIT_FAILED};
                return false;
            }
            _script = std::move(script.Actions);
            _scriptFile = value;
        } else if (key == "--title-script") {
            InputScriptResult script = LoadInputScript(value);
            if (script.IsMissing) {
                return usage("--title-script " + script.Error);
            }
            if (!script.IsOk()) {
                error = {script.Error, engine::CommandLine::EXIT_FAILED};
                return false;
            }
            _titleScript = std::move(script.Actions);
        } else if (key == "--report") {
            if (value != "json") {
                return usage("--report knows only 'json', not '" + value + "'");
            }
            _reportJson = true;
        } else if (key == "--submit-name") {
            if (const std::string problem = CheckSubmitName(value); !problem.empty()) {
                return usage("--submit-name needs a name of 1 to 32 characters without control "
                             "characters: " +
                             problem);
            }
            _submitName = value;
        }
    }
    const bool hasSessionOptions = _reportJson || !_scriptFile.empty() || _rounds != 1 ||
                                   !_titleScript.empty() || _isAutoplay || _submitName;
    // A screenshot run may play a scripted round too, to picture the game in play.
    if (!_isActive && options.Screenshot && hasSessionOptions) {
        // The session has to be switched on before the next test, which would otherwise refuse the
        // same options for want of --headless.
        _isActive = true;
    }
    if (!_isActive && hasSessionOptions) {
        return usage("--rounds, --script, --title-script, --report, --autoplay and --submit-name "
                     "need --headless (or --screenshot)");
    }
    // Rounds are played on the street; another scene has none, so only --frames ends it.
    if (options.Scene != STAGE_SCENE) {
        if (hasSessionOptions) {
            return usage(
                "--rounds, --script, --title-script, --report, --autoplay and --submit-name "
                "play rounds "
                "of the Stage "
                "scene, not of --scene " +
                options.Scene);
        }
        if (options.Headless && !options.Frames) {
            return usage("--headless plays rounds of the Stage scene, and --scene " +
                         options.Scene + " has none: add --frames N to run it for N frames");
        }
        // Another scene has no rounds to play, so the session stays out of the run even under
        // --headless.
        _isActive = false;
    }
    // An output set beforehand is kept. The default flushes after each line, so a program reading
    // through a pipe gets a report as soon as its round is done.
    if (!_output) {
        _output = [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
        };
    }
    return true;
}

// Only the name is queued. The position is looked up when FeedInput delivers the click, so a
// control that moves in between is still hit where it stands then.
void HeadlessSession::Click(const std::string& objectName) {
    _pendingClicks.push_back(objectName);
}

// Presses the axis's first keyboard key and books its release: a negative releaseAt means the next
// frame, anything else is a moment on the real-time clock. An axis without a keyboard key is
// passed over.
void HeadlessSession::PressAxis(engine::Input& input, const std::string& axis, double releaseAt) {
    const std::optional<int> key = FirstKeyOf(input, axis);
    if (!key) {
        return;
    }
    input.Apply(engine::InputEvent::KeyDown(static_cast<SDL_Scancode>(*key)));
    if (releaseAt < 0) {
        _releaseNextFrame.push_back(*key);
    } else {
        _releases.push_back({releaseAt, *key});
    }
}

// Both scripts run on real time. The title script counts from the title's appearance and stops
// being read once the first round starts. The round script counts from that first start and is not
// wound back for later rounds, so an action at 90 seconds may fall in the second round.
void HeadlessSession::RunDueActions(engine::Input& input, double now) {
    if (_titleShownAt && !_firstRoundStart) {
        RunActions(input, _titleScript, _nextTitleAction, now, now - *_titleShownAt);
    }
    if (_firstRoundStart) {
        RunActions(input, _script, _nextAction, now, now - *_firstRoundStart);
    }
}

// Runs what has come due since the last frame; next belongs to the caller and keeps the place
// between frames. With actions at 0.5, 0.52 and 2.0 and t at 0.6, the first two run together and
// the third waits. The loop stops at the first action still ahead, so the script has to be in
// order of time.
void HeadlessSession::RunActions(engine::Input& input, const std::vector<ScriptAction>& script,
                                 size_t& next, double now, double t) {
    while (next < script.size() && script[next].Time <= t) {
        const ScriptAction& a = script[next++];
        switch (a.Kind) {
        case ScriptAction::EKind::Stick:
            // A value of zero lets go of the stick instead of holding it at the centre.
            input.SetVirtualJoystick(static_cast<float>(a.Value), a.Value != 0.0);
            break;
        case ScriptAction::EKind::Press:
            PressAxis(input, a.Target, -1.0);
            break;
        case ScriptAction::EKind::Hold:
            // A hold of 1.5 seconds begun at 12.0 is let go in the first frame whose real time is
            // 13.5 or later.
            PressAxis(input, a.Target, now + a.Value);
            break;
        case ScriptAction::EKind::Key:
            if (auto key = engine::KeyNames::ScancodeFromName(a.Target)) {
                input.Apply(engine::InputEvent::KeyDown(*key));
                _releaseNextFrame.push_back(*key);
            }
            break;
        case ScriptAction::EKind::Click:
            Click(a.Target);
            break;
        }
    }
}

// Makes one frame's input, and the order matters. Keys from the frame before go up before new ones
// go down, so the same key can be pressed in consecutive frames and still count as separate
// presses. The script runs after the bot, so its actions follow the bot's command. Clicks come
// last, so a click the script asks for goes out in the same frame.
void HeadlessSession::FeedInput(engine::Engine& engine, engine::Input& input) {
    input.BeginFrame();
    for (int key : _releaseNextFrame) {
        input.Apply(engine::InputEvent::KeyUp(static_cast<SDL_Scancode>(key)));
    }
    _releaseNextFrame.clear();
    for (int key : _pressNextFrame) {
        input.Apply(engine::InputEvent::KeyDown(static_cast<SDL_Scancode>(key)));
        // Booked after the list was cleared, so this key goes up in the next frame and stays down
        // through this one.
        _releaseNextFrame.push_back(key);
    }
    _pressNextFrame.clear();
    if (!_typeNextFrame.empty()) {
        input.Apply(engine::InputEvent::Typed(_typeNextFrame));
        _typeNextFrame.clear();
    }
    const double now = engine.GetClock().RealTime();
    RunBot(engine, input);
    for (auto it = _releases.begin(); it != _releases.end();) {
        if (it->Time <= now) {
            input.Apply(engine::InputEvent::KeyUp(static_cast<SDL_Scancode>(it->Scancode)));
            it = _releases.erase(it);
        } else {
            ++it;
        }
    }
    RunDueActions(input, now);
    for (const std::string& name : _pendingClicks) {
        // A control that cannot be found now loses its click, as the queue is emptied below either
        // way. The steps in AfterFrame that need a click try again by themselves.
        if (std::optional<engine::Vector2> at = ControlCentre(engine, name)) {
            input.Apply(engine::InputEvent::PointerMoved(*at));
            input.Apply(engine::InputEvent::MouseDown(SDL_BUTTON_LEFT, *at));
            input.Apply(engine::InputEvent::MouseUp(SDL_BUTTON_LEFT, *at));
        }
    }
    _pendingClicks.clear();
}

void HeadlessSession::RunBot(engine::Engine& engine, engine::Input& input) {
    if (!_isAutoplay) {
        return;
    }
    if (_phase != EPhase::Playing) {
        // Outside a round the stick is let go every frame, so the bot's last direction does not
        // carry over into the panels or the next round.
        input.SetVirtualJoystick(0.0f, false);
        return;
    }
    // Made at the first playing frame and kept for the whole run, so what the bot remembers and
    // its use of the seed go on from one round to the next.
    if (!_bot) {
        _bot.emplace(_seed);
    }
    BotView::Look(engine.GetScene(), _view);
    // The view is handed over by move, so nothing may count on _view afterwards until Look has
    // filled it again in the next frame.
    const BotCommand command = _bot->Decide(std::move(_view), engine.GetClock().FrameTime());
    input.SetVirtualJoystick(command.Stick, command.Stick != 0.0f);
    if (command.IsSurprisePressed) {
        PressAxis(input, C::AXIS_SURPRISE, -1.0);
    }
    if (command.IsInteractPressed) {
        PressAxis(input, C::AXIS_INTERACT, -1.0);
    }
}

// Takes the game clock's time, from which the round's length is measured. The start for the
// scripts is taken from the real-time clock instead, and only once.
void HeadlessSession::BeginRound(double now) {
    _phase = EPhase::Playing;
    _roundStart = now;
    if (!_firstRoundStart) {
        _firstRoundStart = engine::Engine::Current().GetClock().RealTime();
    }
    _current = {};
    // These bits stand for the kinds in StreetKinds and must be cleared along with the report. A
    // bit left from the round before would keep that kind out of the new record.
    _recordedKinds.reset();
    _current.Seed = _seed;
    _current.Round = static_cast<int>(_reports.size()) + 1;
    // The counters run on for the whole process. Each is entered here as a negative and added
    // again in FinishRound: 12 ticks before the round and 15 after it give -12 + 15 = 3.
    _current.ClockTicks = -SoundManager::PlayCount(Sound::ESound::ClockTick);
    _streetAtStart = StreetEvents::Run();
    _current.MiceReleased = -CandyMoverTally::MiceReleased();
    _current.CandiesStolen = -CandyMoverTally::CandiesStolen();
    _current.CandiesEaten = -CandyMoverTally::CandiesEaten();
    _current.WebsCaught = -CandyMoverTally::WebsCaught();
    CandyMoverTally::ResetLargestHobbrinSize();
    _clearedAtStart = DataManager::ClearedInThisRun().size();
    _savesAtStart = BackendManager::ConfirmedSaveCount();
}

// Closes the books on the round while the stage still holds its figures. The stage must exist,
// which AfterFrame has made sure of. Each difference taken here needs its starting value from
// BeginRound.
void HeadlessSession::FinishRound(double now) {
    StageManager* stage = StageManager::Instance.Get();
    _current.SurpriseCount = stage->SurpriseCount;
    _current.HitCount = stage->HitCount;
    _current.CollectedCandyCount = stage->CollectedCandyCount;
    // The round's own largest eater, not the stage's record, which outlives a round.
    _current.HobbrinSize = CandyMoverTally::LargestHobbrinSize();
    _current.HighScore = engine::PlayerPrefs::GetInt(C::HIGH_SCORE_1_2, 0);
    _current.RoundGameSeconds = now - _roundStart;
    _current.ClockTicks += SoundManager::PlayCount(Sound::ESound::ClockTick);
    const StreetEvents& street = StreetEvents::Run();
    _current.TimeStops = street.TimeStops - _streetAtStart.TimeStops;
    _current.Reversals = street.Reversals - _streetAtStart.Reversals;
    _current.CannonShots = street.CannonShots - _streetAtStart.CannonShots;
    _current.Exterminations = street.Exterminations - _streetAtStart.Exterminations;
    _current.PursuerAppearances = street.PursuerAppearances - _streetAtStart.PursuerAppearances;
    // A kind first seen in this round has no earlier count and starts from zero. One that went
    // from 4 to 6 is entered as 2, and one that did not grow is left out.
    for (const auto& [kind, count] : street.Spawns) {
        const auto before = _streetAtStart.Spawns.find(kind);
        const int during = count - (before == _streetAtStart.Spawns.end() ? 0 : before->second);
        if (during > 0) {
            _current.SpawnedKinds[street.KindNames.at(kind)] = during;
        }
    }
    _current.MiceReleased += CandyMoverTally::MiceReleased();
    _current.CandiesStolen += CandyMoverTally::CandiesStolen();
    _current.CandiesEaten += CandyMoverTally::CandiesEaten();
    _current.WebsCaught += CandyMoverTally::WebsCaught();
    const auto& cleared = DataManager::ClearedInThisRun();
    // The list covers the whole run, so the round's own entries begin at the length noted at its
    // start: with 3 then and 5 now, entries 3 and 4 are taken.
    for (size_t i = _clearedAtStart; i < cleared.size(); ++i) {
        _current.AchievementsCleared.emplace_back(ArchievementInfo::NameOf(cleared[i]));
    }
    _current.AchievementsSaved = BackendManager::ConfirmedSaveCount() > _savesAtStart;
    _phase = EPhase::Ended;
    _settleFrames = 0;
    if (_submitName && !_isWatchOnly) {
        // From here AfterFrame calls StepSubmission each frame, and that reports the round when
        // the uploads are finished or given up. Until then _reports does not hold this round.
        _submitStep = ESubmitStep::Focus; // the report waits for the uploads
        _submitFrames = 0;
        return;
    }
    ReportRound();
}

// Reports the finished round and decides whether the run is over. When rounds are left the phase
// stays Ended, and AfterFrame goes on to press retry. A watch-only session does not end the run
// here, however many rounds it has seen.
void HeadlessSession::ReportRound() {
    _reports.push_back(_current);
    if (_reportJson) {
        _output(_current.ToJson());
    }
    if (!_isWatchOnly && static_cast<int>(_reports.size()) >= _rounds) {
        _phase = EPhase::Done;
        // A picture still to be taken ends the run itself; until then the last result
        // panel stays up.
        if (!_isWaitingForScreenshot) {
            engine::Engine::Current().Quit();
        }
    }
}

void HeadlessSession::PressKeyNextFrame(const char* keyName) {
    if (auto key = engine::KeyNames::ScancodeFromName(keyName)) {
        _pressNextFrame.push_back(*key);
    }
}

// Takes the name through the result panel one step per frame, as a player would: focus the field,
// empty it, type, confirm, press submit, wait for the uploads. Returns true when there is nothing
// more to do. In the steps that finish it, the round has been reported by then.
bool HeadlessSession::StepSubmission(engine::Engine& engine) {
    engine::Scene& scene = engine.GetScene();
    const ResultPanel* panel = scene.FindObjectOfType<ResultPanel>();
    engine::TextField* field = nullptr;
    if (engine::GameObject* object =
            scene.Find("Canvas/Result Panel/Frame/" + std::string(NAME_CONTROL))) {
        field = object->GetComponent<engine::TextField>();
    }
    // The budget covers all steps together, counted from the end of the round, so a step that
    // keeps falling back cannot hold up the run forever. Giving up still reports the round, only
    // without uploads.
    if (!panel || !field || ++_submitFrames > SUBMIT_FRAME_BUDGET) {
        std::fprintf(stderr,
                     "candy-ambush: --submit-name: the result panel did not take the name "
                     "and send it within %d frames; the round is reported as it is\n",
                     SUBMIT_FRAME_BUDGET);
        _submitStep = ESubmitStep::None;
        ReportRound();
        return true;
    }
    switch (_submitStep) {
    case ESubmitStep::Focus:
        // Once the panel has settled and its generated name has come.
        if (++_settleFrames >= TITLE_SETTLE_FRAMES && IsClickable(engine, NAME_CONTROL)) {
            Click(NAME_CONTROL);
            _submitStep = ESubmitStep::Clear;
        }
        break;
    case ESubmitStep::Clear:
        if (!field->IsEditing()) {
            _submitStep = ESubmitStep::Focus; // the press did not land: press again
        } else if (!field->Text().empty()) {
            // One Backspace per frame, with the field read again after each, so a generated name
            // of eight characters takes about eight frames to clear.
            PressKeyNextFrame("Backspace");
        } else {
            _typeNextFrame = *_submitName;
            _submitStep = ESubmitStep::Type;
        }
        break;
    case ESubmitStep::Type:
        // Return is queued a step after the text because FeedInput sends queued keys before typed
        // text. Queued together, Return would arrive ahead of the name.
        PressKeyNextFrame("Return");
        _submitStep = ESubmitStep::Confirm;
        break;
    case ESubmitStep::Confirm:
        // Submit is pressed only once the field has stopped editing, so the Return has been taken
        // first.
        if (!field->IsEditing() && IsClickable(engine, SUBMIT_CONTROL)) {
            Click(SUBMIT_CONTROL);
            _submitStep = ESubmitStep::Press;
        }
        break;
    case ESubmitStep::Press:
        // The frame in between has delivered the click. If no upload has begun, the step goes back
        // and presses submit again.
        _submitStep = panel->Uploads().empty() ? ESubmitStep::Confirm : ESubmitStep::Wait;
        break;
    case ESubmitStep::Wait:
        if (!panel->IsUploading()) {
            for (const ResultPanel::UploadRecord& upload : panel->Uploads()) {
                // A failure without a message is given one, since an empty Error would be written
                // by ToJson as a success with rank 0.
                _current.Uploads.push_back(
                    {upload.Board, upload.IsSuccess ? upload.Rank : 0,
                     upload.IsSuccess ? std::string()
                                      : (upload.Error.empty() ? "not accepted" : upload.Error)});
            }
            _submitStep = ESubmitStep::None;
            ReportRound();
            return true;
        }
        break;
    case ESubmitStep::None:
        return true;
    }
    return false;
}

// Moves the session on by what the stage shows after a frame. It does nothing while there is no
// stage, nor after Done, so a result panel left up for a picture is not clicked away.
void HeadlessSession::AfterFrame(engine::Engine& engine) {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage || _phase == EPhase::Done) {
        return;
    }
    const double now = engine.GetClock().FrameTime();
    switch (_phase) {
    case EPhase::Preparing:
        // Checked once, when the scene's objects can be looked up. Having the name is enough here,
        // as a panel the script clicks later may still be switched off.
        if (!_isScriptChecked) {
            _isScriptChecked = true;
            const std::string missing =
                CheckScriptControls(_script, _scriptFile, [&engine](const std::string& name) {
                    return HasObjectNamed(engine, name);
                });
            if (!missing.empty()) {
                _failure = engine::RunError{missing, engine::CommandLine::EXIT_FAILED};
                _phase = EPhase::Done;
                engine.Quit();
                return;
            }
        }
        // The preparation runs at time scale 50 and ends at 1.
        if (engine.GetClock().TimeScale() == 1.0f && now >= 50.0) {
            _phase = EPhase::Title;
            _titleShownAt = engine.GetClock().RealTime();
        }
        break;
    case EPhase::Title:
        // Playing is looked at before anything is clicked, so a round that the title script or
        // someone else started is recorded just the same.
        if (stage->IsPlaying) {
            BeginRound(now);
        } else if (++_settleFrames >= TITLE_SETTLE_FRAMES && IsTitleScriptDone() &&
                   IsClickable(engine, START_CONTROL)) {
            Click(START_CONTROL);
            // Counting from -30 up to 30, the next try comes 60 frames later if the press did not
            // start a round.
            _settleFrames = -TITLE_SETTLE_FRAMES; // give the press time to land
        }
        break;
    case EPhase::Playing:
        // Asked every frame; the street changes its cast only now and then, so finding each
        // kind recorded already is the usual case (a bit for most kinds, not a walk over the
        // whole record).
        for (const NPC::EID each : stage->SpawnedUniqueNPCSet) {
            const int kind = static_cast<int>(each);
            const bool hasBit = kind >= 0 && kind < KIND_BITS;
            // A kind outside the range of the bits is looked up in the record itself, so it is
            // still entered once.
            if (hasBit ? !_recordedKinds.test(static_cast<size_t>(kind))
                       : !_current.StreetKinds.contains(kind)) {
                _current.StreetKinds.insert(kind);
                if (hasBit) {
                    _recordedKinds.set(static_cast<size_t>(kind));
                }
            }
        }
        if (const engine::UIText* countdown = stage->RemainingTimeLabel()) {
            const std::string& text = countdown->Text;
            // Only a repeat of the last text is dropped, so the list shows the changes in order:
            // 3, 3, 2, 3 is kept as 3, 2, 3.
            if (!text.empty() &&
                (_current.CountdownTexts.empty() || _current.CountdownTexts.back() != text)) {
                _current.CountdownTexts.push_back(text);
            }
        }
        // Asked last, so the kinds and the countdown text of the round's final frame are in the
        // record before it is closed.
        if (!stage->IsPlaying) {
            FinishRound(now);
        }
        break;
    case EPhase::Ended:
        // The submission goes before the retry button, because starting a new round would replace
        // the report that is still waiting for its uploads.
        if (_submitStep != ESubmitStep::None) {
            StepSubmission(engine);
        } else if (stage->IsPlaying) {
            BeginRound(now);
        } else if (++_settleFrames >= TITLE_SETTLE_FRAMES && IsClickable(engine, RETRY_CONTROL)) {
            Click(RETRY_CONTROL);
            _settleFrames = -TITLE_SETTLE_FRAMES;
        }
        break;
    case EPhase::Done:
        break;
    }
}

} // namespace game
