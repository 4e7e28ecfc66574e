#include "engine/animation/AnimatorInstance.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine::animation {
namespace {

using Controller = AnimatorController;
using ParamType = Controller::Parameter::Type;
using Op = Controller::Condition::Op;

std::string_view KindWithArticle(ParamType kind) {
    switch (kind) {
    case ParamType::Float:
        return "a float";
    case ParamType::Int:
        return "an int";
    case ParamType::Bool:
        return "a bool";
    case ParamType::Trigger:
        return "a trigger";
    }
    return "?";
}

template <typename T>
bool Compare(Op op, T value, T threshold) {
    switch (op) {
    case Op::Greater:
        return value > threshold;
    case Op::Less:
        return value < threshold;
    case Op::Equals:
        return value == threshold;
    case Op::NotEquals:
        return value != threshold;
    default:
        return false;
    }
}

} // namespace

AnimatorInstance::AnimatorInstance(std::shared_ptr<const AnimatorController> controller)
    : _controller(std::move(controller)) {
    if (!_controller) {
        Log::Error("Animator: created without a controller; it will animate nothing");
        return;
    }
    Reset();
}

void AnimatorInstance::Reset() {
    if (!_controller) {
        return;
    }
    const auto& params = _controller->Parameters();
    _values.assign(params.size(), {});
    for (std::size_t i = 0; i < params.size(); ++i) {
        _values[i].Float = params[i].DefaultFloat;
        _values[i].Int = params[i].DefaultInt;
        _values[i].Bool = params[i].Kind == ParamType::Bool && params[i].DefaultBool;
    }
    Enter(_controller->DefaultState());
}

void AnimatorInstance::ReportOnce(std::string_view key, std::string_view message) const {
    if (_reported.find(key) != _reported.end()) {
        return;
    }
    _reported.emplace(key);
    Log::Error("Animator (" + (_controller ? _controller->SourceName() : std::string("none")) +
               "): " + std::string(message));
}

std::optional<std::size_t> AnimatorInstance::Find(std::string_view name, ParamType kind,
                                                  std::string_view action,
                                                  bool bAcceptTrigger) const {
    if (!_controller) {
        return std::nullopt;
    }
    const auto index = _controller->FindParameter(name);
    if (index &&
        (_controller->Parameters()[*index].Kind == kind ||
         (bAcceptTrigger && _controller->Parameters()[*index].Kind == ParamType::Trigger))) {
        return index;
    }
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (!index) {
        ReportOnce(name, "unknown parameter " + quoted + ": " + std::string(action) + " ignored");
        return std::nullopt;
    }
    const ParamType actual = _controller->Parameters()[*index].Kind;
    ReportOnce(name, "parameter " + quoted + " is " + std::string(KindWithArticle(actual)) +
                         ", not " + std::string(KindWithArticle(kind)) + ": " +
                         std::string(action) + " ignored");
    return std::nullopt;
}

bool AnimatorInstance::HasParameter(std::string_view name) const {
    return _controller && _controller->FindParameter(name).has_value();
}

void AnimatorInstance::SetFloat(std::string_view name, float value) {
    if (const auto i = Find(name, ParamType::Float, "SetFloat")) {
        _values[*i].Float = value;
    }
}

void AnimatorInstance::SetInt(std::string_view name, int value) {
    if (const auto i = Find(name, ParamType::Int, "SetInt")) {
        _values[*i].Int = value;
    }
}

void AnimatorInstance::SetBool(std::string_view name, bool bValue) {
    if (const auto i = Find(name, ParamType::Bool, "SetBool")) {
        _values[*i].Bool = bValue;
    }
}

void AnimatorInstance::SetTrigger(std::string_view name) {
    if (const auto i = Find(name, ParamType::Trigger, "SetTrigger")) {
        _values[*i].Bool = true;
    }
}

void AnimatorInstance::ResetTrigger(std::string_view name) {
    if (const auto i = Find(name, ParamType::Trigger, "ResetTrigger")) {
        _values[*i].Bool = false;
    }
}

float AnimatorInstance::GetFloat(std::string_view name) const {
    const auto i = Find(name, ParamType::Float, "GetFloat");
    return i ? _values[*i].Float : 0.0f;
}

int AnimatorInstance::GetInt(std::string_view name) const {
    const auto i = Find(name, ParamType::Int, "GetInt");
    return i ? _values[*i].Int : 0;
}

bool AnimatorInstance::GetBool(std::string_view name) const {
    const auto i = Find(name, ParamType::Bool, "GetBool", true);
    return i && _values[*i].Bool;
}

std::string_view AnimatorInstance::CurrentStateName() const {
    return _controller ? std::string_view{_controller->States()[_state].Name} : std::string_view{};
}

bool AnimatorInstance::IsInState(std::string_view stateName) const {
    return _controller && CurrentStateName() == stateName;
}

float AnimatorInstance::NormalizedTime() const {
    return _controller ? _time / _controller->CycleSeconds(_state) : 0.0f;
}

bool AnimatorInstance::Play(std::string_view stateName) {
    if (!_controller) {
        return false;
    }
    const auto index = _controller->FindState(stateName);
    if (!index) {
        ReportOnce("state " + std::string(stateName),
                   "unknown state \"" + std::string(stateName) + "\": Play ignored");
        return false;
    }
    Enter(*index);
    return true;
}

void AnimatorInstance::Update(float dt) {
    if (!_controller) {
        return;
    }
    const float step = std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
    const float previous = NormalizedTime();
    _time += step * _controller->States()[_state].Speed;
    TryTransition(previous);
    ApplyPose();
}

bool AnimatorInstance::TryTransition(float previousNormalized) {
    const auto& all = _controller->Transitions();
    const float now = NormalizedTime();
    for (const std::size_t index : _controller->TransitionsFrom(_state)) {
        const Controller::Transition& t = all[index];
        if (!CanTake(t, previousNormalized, now)) {
            continue;
        }
        for (const Controller::Condition& c : t.Conditions) {
            if (c.Test == Op::Trigger) {
                _values[c.ParameterIndex].Bool = false;
            }
        }
        Enter(t.To);
        return true;
    }
    return false;
}

bool AnimatorInstance::CanTake(const Controller::Transition& t, float previousNormalized,
                               float now) const {
    if (!t.From && t.To == _state && !t.CanTransitionToSelf) {
        return false;
    }
    if (t.ExitTime && now < *t.ExitTime) {
        return false;
    }
    if (!t.CanInterrupt) {
        const bool bCycleEnded = _controller->States()[_state].IsLooping
                                     ? std::floor(previousNormalized) < std::floor(now)
                                     : now >= 1.0f;
        if (!bCycleEnded) {
            return false;
        }
    }
    for (const Controller::Condition& c : t.Conditions) {
        if (!Holds(c)) {
            return false;
        }
    }
    return true;
}

bool AnimatorInstance::Holds(const Controller::Condition& c) const {
    const Value& v = _values[c.ParameterIndex];
    switch (c.Test) {
    case Op::Trigger:
    case Op::IsTrue:
        return v.Bool;
    case Op::IsFalse:
        return !v.Bool;
    default:
        break;
    }
    if (_controller->Parameters()[c.ParameterIndex].Kind == ParamType::Int) {
        return Compare(c.Test, v.Int, c.IntThreshold);
    }
    return Compare(c.Test, v.Float, c.Threshold);
}

void AnimatorInstance::Enter(std::size_t stateIndex) {
    _state = stateIndex;
    _time = 0.0f;
}

void AnimatorInstance::ApplyPose() const {
    const auto& clipIndex = _controller->States()[_state].ClipIndex;
    if (!_target || !clipIndex) {
        return;
    }
    const AnimationClip& clip = *_controller->Clip(*clipIndex);
    float local = 0.0f;
    if (clip.Length > 0.0f) {
        local = _controller->States()[_state].IsLooping ? std::fmod(_time, clip.Length)
                                                        : std::min(_time, clip.Length);
    }
    clip.Apply(local, *_target);
}

} // namespace engine::animation
