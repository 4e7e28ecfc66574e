#pragma once
// One object's running copy of a shared AnimatorController: its own parameter values, current
// state and time. Each Update(dt):
//   1. advances the current state's time by dt * the state's speed;
//   2. looks at the transitions that may leave the state, in file order (a state's own and
//      any-state ones interleaved as the file lists them), and takes the first whose exit time
//      has been reached, whose interruption rule allows it and whose conditions all hold. At
//      most one transition is taken per update, so a chain A -> B -> C needs two updates; the
//      new state starts at time 0 (time left over from the old one is dropped);
//   3. writes the current state's clip, sampled at its time, into the target (if one is set).
// Triggers are consumed by the transition that uses them and stay set otherwise until reset.
// Misuse from game code (an unknown parameter name, a parameter set or read as the wrong type)
// is logged once per instance and name, and ignored.

#include "engine/animation/AnimatorController.h"
#include "engine/animation/IAnimationTarget.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine::animation {

class AnimatorInstance {
public:
    // A null controller gives an instance that does nothing (logged once).
    explicit AnimatorInstance(std::shared_ptr<const AnimatorController> controller);

    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    // Not owned; null means "animate nothing". The owner keeps it alive while set.
    void SetTarget(IAnimationTarget* target) { _target = target; }

    // Where a parameter was found, for callers that set it again and again: while Instance is
    // this instance's serial (instances never share one, so a new controller means a new
    // serial) and Kind is the kind set, Index is the parameter's slot.
    struct ParameterSlot {
        std::uint64_t Instance = 0; // 0: not found yet
        std::size_t Index = 0;
        AnimatorController::Parameter::Type Kind = AnimatorController::Parameter::Type::Float;
    };

    bool HasParameter(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool bValue);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // As above, with the slot name was found at the last time (and where it is found now, when
    // that was another instance or kind). A name not found is looked up (and reported) anew.
    void SetFloat(ParameterSlot& slot, std::string_view name, float value) {
        if (slot.Instance == _serial && slot.Kind == ParamType::Float) [[likely]] {
            StoreFloat(slot.Index, value);
        } else {
            SetFloatFinding(slot, name, value);
        }
    }
    void SetBool(ParameterSlot& slot, std::string_view name, bool bValue) {
        if (slot.Instance == _serial && slot.Kind == ParamType::Bool) [[likely]] {
            StoreBool(slot.Index, bValue);
        } else {
            SetBoolFinding(slot, name, bValue);
        }
    }
    void SetTrigger(ParameterSlot& slot, std::string_view name) {
        if (slot.Instance == _serial && slot.Kind == ParamType::Trigger) [[likely]] {
            StoreBool(slot.Index, true);
        } else {
            SetTriggerFinding(slot, name);
        }
    }
    // Unknown names and wrong types read as 0 / false. GetBool also reads a trigger's state.
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // dt in seconds; a negative or non-finite dt counts as zero.
    void Update(float dt) { Advance(StepOf(dt)); }
    // The step Update(dt) advances by, for callers advancing many instances by one dt.
    static float StepOf(float dt) { return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f; }
    // Update by a step as StepOf gives it.
    void Advance(float step) {
        if (!AdvanceTime(step) || !_target) {
            return;
        }
        float local = 0.0f;
        if (const AnimationClip* clip = Pose(local)) {
            _target->ApplyClip(*clip, local);
        }
    }
    // Advance in two halves, for an owner that writes the pose itself (the target it set):
    // steps 1 and 2 (false without a controller), then the current clip and its time, to be
    // written as ApplyClip(*clip, local) (nullptr: nothing to write).
    bool AdvanceTime(float step) {
        if (!_controller) {
            return false;
        }
        const AnimatorController::PreparedState& state = _controller->Prepared(_state);
        const float previous = _time;
        _time += step * state.Speed;
        if (!_bSettled) {
            TryTransition(previous / state.CycleSeconds);
        }
        return true;
    }
    const AnimationClip* Pose(float& local) const {
        const AnimationClip* clip = PoseClip();
        if (clip) {
            local = PoseTime(*clip);
        }
        return clip;
    }
    // Pose in two halves, for an owner that needs the time only for some clips: the current
    // state's clip (nullptr: nothing to write), then its time as Pose gives it.
    const AnimationClip* PoseClip() const { return _controller->Prepared(_state).Clip; }
    float PoseTime(const AnimationClip& clip) const {
        if (!(clip.Length > 0.0f)) {
            return 0.0f;
        }
        return _controller->Prepared(_state).bLooping
                   ? AnimationClip::WrapTime(_time, clip.Length, _cycles)
                   : std::min(_time, clip.Length);
    }

    // Jumps to a state at its start without a transition; false (and logged) if unknown.
    bool Play(std::string_view stateName);
    // Back to the default state and every parameter's default.
    void Reset();

    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Seconds since the current state was entered, scaled by its speed.
    float StateTime() const { return _time; }
    // StateTime over the state's cycle length, counting loops: 2.25 is a quarter into the third
    // pass. A non-looping state keeps counting past 1 while it holds its last pose.
    float NormalizedTime() const;

private:
    using ParamType = AnimatorController::Parameter::Type;

    struct Value {
        float Float = 0.0f;
        int Int = 0;
        bool Bool = false; // bools and triggers
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    // The parameter's slot if it exists and is of `kind` (or a trigger, when bAcceptTrigger);
    // otherwise logs once and gives nothing.
    std::optional<std::size_t> Find(std::string_view name, ParamType kind, std::string_view action,
                                    bool bAcceptTrigger = false) const;
    // The slot's ways for a name not found there yet.
    [[gnu::noinline]] void SetFloatFinding(ParameterSlot& slot, std::string_view name, float value);
    [[gnu::noinline]] void SetBoolFinding(ParameterSlot& slot, std::string_view name, bool bValue);
    [[gnu::noinline]] void SetTriggerFinding(ParameterSlot& slot, std::string_view name);
    // A value into a slot found for its kind; a change means the transitions are looked at again.
    void StoreFloat(std::size_t index, float value) {
        // Bit for bit, so that a parameter set again to what it holds counts as unchanged and
        // any other value (even 0 for -0) as changed.
        if (std::bit_cast<std::uint32_t>(_values[index].Float) !=
            std::bit_cast<std::uint32_t>(value)) {
            _values[index].Float = value;
            Unsettle();
        }
    }
    void StoreBool(std::size_t index, bool bValue) {
        if (_values[index].Bool != bValue) {
            _values[index].Bool = bValue;
            Unsettle();
        }
    }
    // Find's logging, kept out of its way: Find runs for every parameter set by name.
    [[gnu::cold, gnu::noinline]] void ReportMisuse(std::string_view name,
                                                   std::optional<std::size_t> index, ParamType kind,
                                                   std::string_view action) const;
    // Logs message unless this instance already reported under `key` (a parameter name, or
    // "state <name>" for states).
    void ReportOnce(std::string_view key, std::string_view message) const;

    // Only while not settled (Update asks first).
    [[gnu::noinline]] bool TryTransition(float previousNormalized);
    // now is NormalizedTime(), worked out once for all the transitions looked at.
    bool CanTake(const AnimatorController::PreparedTransition& t, float previousNormalized,
                 float now, bool bLooping) const;
    bool Holds(const AnimatorController::PreparedCondition& c) const;
    // Something a transition depends on changed: look at them again in the next update.
    void Unsettle() { _bSettled = false; }
    void Enter(std::size_t stateIndex);

    std::shared_ptr<const AnimatorController> _controller;
    const std::uint64_t _serial; // never 0, never another instance's
    IAnimationTarget* _target = nullptr;
    std::vector<Value> _values;
    std::size_t _state = 0;
    float _time = 0.0f;
    // The last look at the transitions took none, the current state's transitions do not
    // depend on time, and neither the state nor a parameter has changed since: looking again
    // would take none either.
    bool _bSettled = false;
    // Whole loops of the clip in the time last wrapped: where the next frame's time likely is.
    mutable double _cycles = 0.0;
    mutable std::unordered_set<std::string, NameHash, std::equal_to<>> _reported;
};

} // namespace engine::animation
