/*
 * Runs one object's own copy of an animation state machine: the current state, the time within it
 * and the parameter values, on top of a shared definition that it only reads. Game code sets
 * parameters by name through Find(), which checks name and kind. TryTransition() tests the
 * transitions leaving the current state against the time and those values, and Enter() switches
 * state. Without a controller, setters do nothing and getters return zero, false or an empty name.
 */
#include "engine/animation/AnimatorInstance.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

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

// Equality is exact, also for floats. Tests that are not comparisons give false here; Holds()
// deals with them before calling this.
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

// Gives each instance its own number, starting at 1. Relaxed order is enough: the atomic add alone
// keeps numbers distinct across threads, and no other data depends on it.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

AnimatorInstance::AnimatorInstance(std::shared_ptr<const AnimatorController> controller)
    : _controller(std::move(controller)), _serial(NextSerial()) {
    if (!_controller) {
        Log::Error("Animator: created without a controller; it will animate nothing");
        return;
    }
    Reset();
}

// Restores the default values and enters the default state. The serial and the reported names are
// kept, so a mistake already logged is not logged again after a reset.
void AnimatorInstance::Reset() {
    if (!_controller) {
        return;
    }
    const auto& params = _controller->Parameters();
    _values.assign(params.size(), {});
    for (std::size_t i = 0; i < params.size(); ++i) {
        _values[i].Float = params[i].DefaultFloat;
        _values[i].Int = params[i].DefaultInt;
        // Triggers share the Bool field with bools, so the kind is checked to start them unset
        // whatever DefaultBool holds.
        _values[i].Bool = params[i].Kind == ParamType::Bool && params[i].DefaultBool;
    }
    Unsettle();
    Enter(_controller->DefaultState());
}

// The key decides what counts as the same mistake. For parameters it is the bare name, so after
// one report further misuse of that name stays silent, even by a different action.
void AnimatorInstance::ReportOnce(std::string_view key, std::string_view message) const {
    if (_reported.find(key) != _reported.end()) {
        return;
    }
    _reported.emplace(key);
    Log::Error("Animator (" + (_controller ? _controller->SourceName() : std::string("none")) +
               "): " + std::string(message));
}

// Returns the index if the kind fits; otherwise it reports the misuse and returns nothing, so the
// caller skips its work. A missing controller is not reported here, as the constructor has already
// logged it. GetBool sets bAcceptTrigger to read triggers too.
[[gnu::always_inline]] inline std::optional<std::size_t>
AnimatorInstance::Find(std::string_view name, ParamType kind, std::string_view action,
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
    ReportMisuse(name, index, kind, action);
    return std::nullopt;
}

void AnimatorInstance::ReportMisuse(std::string_view name, std::optional<std::size_t> index,
                                    ParamType kind, std::string_view action) const {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (!index) {
        ReportOnce(name, "unknown parameter " + quoted + ": " + std::string(action) + " ignored");
        return;
    }
    const ParamType actual = _controller->Parameters()[*index].Kind;
    ReportOnce(name, "parameter " + quoted + " is " + std::string(KindWithArticle(actual)) +
                         ", not " + std::string(KindWithArticle(kind)) + ": " +
                         std::string(action) + " ignored");
}

bool AnimatorInstance::HasParameter(std::string_view name) const {
    return _controller && _controller->FindParameter(name).has_value();
}

void AnimatorInstance::SetFloat(std::string_view name, float value) {
    if (const auto i = Find(name, ParamType::Float, "SetFloat")) {
        StoreFloat(*i, value);
    }
}

// Works like SetFloat and also fills slot with the serial, index and kind that the lookup gave. If
// the lookup fails, slot is left as it was.
void AnimatorInstance::SetFloatFinding(ParameterSlot& slot, std::string_view name, float value) {
    if (const auto i = Find(name, ParamType::Float, "SetFloat")) {
        slot = {_serial, *i, ParamType::Float};
        StoreFloat(*i, value);
    }
}

void AnimatorInstance::SetInt(std::string_view name, int value) {
    if (const auto i = Find(name, ParamType::Int, "SetInt")) {
        // Storing an equal value cannot change the outcome of a condition, so it does not unsettle
        // the instance.
        if (_values[*i].Int != value) {
            _values[*i].Int = value;
            Unsettle();
        }
    }
}

void AnimatorInstance::SetBool(std::string_view name, bool bValue) {
    if (const auto i = Find(name, ParamType::Bool, "SetBool")) {
        StoreBool(*i, bValue);
    }
}

void AnimatorInstance::SetBoolFinding(ParameterSlot& slot, std::string_view name, bool bValue) {
    if (const auto i = Find(name, ParamType::Bool, "SetBool")) {
        slot = {_serial, *i, ParamType::Bool};
        StoreBool(*i, bValue);
    }
}

void AnimatorInstance::SetTrigger(std::string_view name) {
    if (const auto i = Find(name, ParamType::Trigger, "SetTrigger")) {
        StoreBool(*i, true);
    }
}

void AnimatorInstance::SetTriggerFinding(ParameterSlot& slot, std::string_view name) {
    if (const auto i = Find(name, ParamType::Trigger, "SetTrigger")) {
        slot = {_serial, *i, ParamType::Trigger};
        StoreBool(*i, true);
    }
}

void AnimatorInstance::ResetTrigger(std::string_view name) {
    if (const auto i = Find(name, ParamType::Trigger, "ResetTrigger")) {
        if (_values[*i].Bool) {
            _values[*i].Bool = false;
            Unsettle();
        }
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

// The view points into the controller's own string and must not outlive the controller.
std::string_view AnimatorInstance::CurrentStateName() const {
    return _controller ? std::string_view{_controller->States()[_state].Name} : std::string_view{};
}

bool AnimatorInstance::IsInState(std::string_view stateName) const {
    return _controller && CurrentStateName() == stateName;
}

float AnimatorInstance::NormalizedTime() const {
    // Whole cycles count too: 3 seconds into a 2-second cycle give 1.5.
    return _controller ? _time / _controller->Prepared(_state).CycleSeconds : 0.0f;
}

// Enters the state without checking transitions or clearing triggers. Playing the current state
// restarts it from time 0.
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

// Takes the first transition in file order that CanTake() allows, at most one per call. It needs a
// controller.
bool AnimatorInstance::TryTransition(float previousNormalized) {
    const Controller::PreparedState& state = _controller->Prepared(_state);
    const float now = _time / state.CycleSeconds;
    const Controller::PreparedTransition* transitions =
        _controller->PreparedTransitions().data() + state.FirstTransition;
    for (std::size_t k = 0; k < state.TransitionCount; ++k) {
        const Controller::PreparedTransition& t = transitions[k];
        if (!CanTake(t, previousNormalized, now, state.bLooping)) {
            continue;
        }
        // Uses up the triggers of the transition taken; those tested by transitions that were
        // passed over stay set.
        for (const Controller::Condition& c : _controller->Transitions()[t.Index].Conditions) {
            if (c.Test == Op::Trigger) {
                _values[c.ParameterIndex].Bool = false;
            }
        }
        Enter(t.To);
        return true;
    }
    // In a timeless state the same parameters would give the same answer again, so it counts as
    // settled. In other states the passing of time alone may open a transition.
    _bSettled = state.bTimeless;
    return false;
}

bool AnimatorInstance::CanTake(const Controller::PreparedTransition& t, float previousNormalized,
                               float now, bool bLooping) const {
    if (now < t.ExitTime) {
        return false;
    }
    if (t.bWaitsForCycleEnd) {
        // In a looping state the end is a moment: 0.9 to 1.1 crosses it, 1.1 to 1.3 does not. In a
        // non-looping state it holds from 1 onwards. With an exit time of 1.5 as well, a loop
        // passes up the crossing at 1 and can leave at 2.
        const bool bCycleEnded =
            bLooping ? std::floor(previousNormalized) < std::floor(now) : now >= 1.0f;
        if (!bCycleEnded) {
            return false;
        }
    }
    const Controller::PreparedCondition* conditions =
        _controller->PreparedConditions().data() + t.FirstCondition;
    for (std::size_t k = 0; k < t.ConditionCount; ++k) {
        if (!Holds(conditions[k])) {
            return false;
        }
    }
    return true;
}

bool AnimatorInstance::Holds(const Controller::PreparedCondition& c) const {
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
    if (c.bIntParameter) {
        return Compare(c.Test, v.Int, c.IntThreshold);
    }
    return Compare(c.Test, v.Float, c.Threshold);
}

// Unsettles because the new state has transitions of its own, about which the last scan says
// nothing.
void AnimatorInstance::Enter(std::size_t stateIndex) {
    _state = stateIndex;
    _time = 0.0f;
    Unsettle();
}

} // namespace engine::animation
