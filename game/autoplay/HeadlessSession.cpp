#include "game/autoplay/HeadlessSession.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiSystem.h"
#include "game/data/BackendManager.h"
#include "game/data/DataManager.h"
#include "game/presentation/SoundManager.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {
namespace {

// The prepared street shows its title for a moment before the player reaches for start.
constexpr int TITLE_SETTLE_FRAMES = 30;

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

std::string RoundReport::ToJson() const {
    nlohmann::ordered_json j;
    j["seed"] = Seed;
    j["round"] = Round;
    j["surpriseCount"] = SurpriseCount;
    j["hitCount"] = HitCount;
    j["collectedCandyCount"] = CollectedCandyCount;
    j["hobbrinSize"] = HobbrinSize;
    j["highScore"] = HighScore;
    j["roundGameSeconds"] = std::round(RoundGameSeconds * 1000.0) / 1000.0;
    j["countdownTexts"] = CountdownTexts;
    j["clockTicks"] = ClockTicks;
    j["achievementsCleared"] = AchievementsCleared;
    j["achievementsSaved"] = AchievementsSaved;
    return j.dump();
}

bool HeadlessSession::Configure(const engine::CommandLine& options, std::string& error) {
    _isActive = options.Headless;
    _seed = options.Seed.value_or(0);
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
            if (*end != '\0' || rounds < 1 || rounds > 1000) {
                error = "--rounds needs a whole number from 1 to 1000, not '" + value + "'";
                return false;
            }
            _rounds = static_cast<int>(rounds);
        } else if (key == "--script") {
            InputScriptResult script = LoadInputScript(value);
            if (!script.IsOk()) {
                error = script.Error;
                return false;
            }
            _script = std::move(script.Actions);
        } else if (key == "--title-script") {
            InputScriptResult script = LoadInputScript(value);
            if (!script.IsOk()) {
                error = script.Error;
                return false;
            }
            _titleScript = std::move(script.Actions);
        } else if (key == "--report") {
            if (value != "json") {
                error = "--report knows only 'json', not '" + value + "'";
                return false;
            }
            _reportJson = true;
        }
    }
    const bool hasSessionOptions =
        _reportJson || !_script.empty() || !_titleScript.empty() || _rounds != 1 || _isAutoplay;
    // A screenshot run may play a scripted round too, to picture the game in play.
    if (!_isActive && options.Screenshot && hasSessionOptions) {
        _isActive = true;
    }
    if (!_isActive && hasSessionOptions) {
        error = "--rounds, --script, --title-script, --report and --autoplay need --headless (or "
                "--screenshot)";
        return false;
    }
    if (!_output) {
        _output = [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
        };
    }
    return true;
}

void HeadlessSession::Click(const std::string& objectName) {
    _pendingClicks.push_back(objectName);
}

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

void HeadlessSession::RunDueActions(engine::Input& input, double now) {
    if (_titleShownAt && !_firstRoundStart) {
        RunActions(input, _titleScript, _nextTitleAction, now, now - *_titleShownAt);
    }
    if (_firstRoundStart) {
        RunActions(input, _script, _nextAction, now, now - *_firstRoundStart);
    }
}

void HeadlessSession::RunActions(engine::Input& input, const std::vector<ScriptAction>& script,
                                 size_t& next, double now, double t) {
    while (next < script.size() && script[next].Time <= t) {
        const ScriptAction& a = script[next++];
        switch (a.Kind) {
        case ScriptAction::EKind::Stick:
            input.SetVirtualJoystick(static_cast<float>(a.Value), a.Value != 0.0);
            break;
        case ScriptAction::EKind::Press:
            PressAxis(input, a.Target, -1.0);
            break;
        case ScriptAction::EKind::Hold:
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

void HeadlessSession::FeedInput(engine::Engine& engine, engine::Input& input) {
    input.BeginFrame();
    for (int key : _releaseNextFrame) {
        input.Apply(engine::InputEvent::KeyUp(static_cast<SDL_Scancode>(key)));
    }
    _releaseNextFrame.clear();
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
        input.SetVirtualJoystick(0.0f, false);
        return;
    }
    if (!_bot) {
        _bot.emplace(_seed);
    }
    const BotCommand command =
        _bot->Decide(BotView::Look(engine.GetScene()), engine.GetClock().FrameTime());
    input.SetVirtualJoystick(command.Stick, command.Stick != 0.0f);
    if (command.IsSurprisePressed) {
        PressAxis(input, C::AXIS_SURPRISE, -1.0);
    }
    if (command.IsInteractPressed) {
        PressAxis(input, C::AXIS_INTERACT, -1.0);
    }
}

void HeadlessSession::BeginRound(double now) {
    _phase = EPhase::Playing;
    _roundStart = now;
    if (!_firstRoundStart) {
        _firstRoundStart = engine::Engine::Current().GetClock().RealTime();
    }
    _current = {};
    _current.Seed = _seed;
    _current.Round = static_cast<int>(_reports.size()) + 1;
    _current.ClockTicks = -SoundManager::PlayCount(Sound::ESound::ClockTick);
    _clearedAtStart = DataManager::ClearedInThisRun().size();
    _savesAtStart = BackendManager::ConfirmedSaveCount();
}

void HeadlessSession::FinishRound(double now) {
    StageManager* stage = StageManager::Instance.Get();
    _current.SurpriseCount = stage->SurpriseCount;
    _current.HitCount = stage->HitCount;
    _current.CollectedCandyCount = stage->CollectedCandyCount;
    _current.HobbrinSize = stage->HobbrinSize;
    _current.HighScore = engine::PlayerPrefs::GetInt(C::HIGH_SCORE_1_2, 0);
    _current.RoundGameSeconds = now - _roundStart;
    _current.ClockTicks += SoundManager::PlayCount(Sound::ESound::ClockTick);
    const auto& cleared = DataManager::ClearedInThisRun();
    for (size_t i = _clearedAtStart; i < cleared.size(); ++i) {
        _current.AchievementsCleared.emplace_back(ArchievementInfo::NameOf(cleared[i]));
    }
    _current.AchievementsSaved = BackendManager::ConfirmedSaveCount() > _savesAtStart;
    _reports.push_back(_current);
    if (_reportJson) {
        _output(_current.ToJson());
    }
    _phase = EPhase::Ended;
    _settleFrames = 0;
}

void HeadlessSession::AfterFrame(engine::Engine& engine) {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage || _phase == EPhase::Done) {
        return;
    }
    const double now = engine.GetClock().FrameTime();
    switch (_phase) {
    case EPhase::Preparing:
        // The preparation runs at time scale 50 and ends at 1.
        if (engine.GetClock().TimeScale() == 1.0f && now >= 50.0) {
            _phase = EPhase::Title;
            _titleShownAt = engine.GetClock().RealTime();
        }
        break;
    case EPhase::Title:
        if (stage->IsPlaying) {
            BeginRound(now);
        } else if (++_settleFrames >= TITLE_SETTLE_FRAMES && IsTitleScriptDone() &&
                   IsClickable(engine, START_CONTROL)) {
            Click(START_CONTROL);
            _settleFrames = -TITLE_SETTLE_FRAMES; // give the press time to land
        }
        break;
    case EPhase::Playing:
        if (const engine::UIText* countdown = stage->RemainingTimeLabel()) {
            const std::string& text = countdown->Text;
            if (!text.empty() &&
                (_current.CountdownTexts.empty() || _current.CountdownTexts.back() != text)) {
                _current.CountdownTexts.push_back(text);
            }
        }
        if (!stage->IsPlaying) {
            FinishRound(now);
            if (!_isWatchOnly && static_cast<int>(_reports.size()) >= _rounds) {
                _phase = EPhase::Done;
                engine.Quit();
            }
        }
        break;
    case EPhase::Ended:
        if (stage->IsPlaying) {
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
