/*
 * Looks up a controller's clips, parameters and states, and builds the tables those lookups read.
 * Index() maps names to positions and lists the transitions that can leave each state; it then has
 * Prepare() flatten states, transitions and conditions into arrays. Both hold positions and
 * pointers into the source vectors, so Index() has to run again after those change.
 */
#include "engine/animation/AnimatorController.h"

#include <limits>

namespace engine::animation {
namespace {

template <typename Map>
std::optional<std::size_t> Lookup(const Map& map, std::string_view name) {
    const auto it = map.find(name);
    if (it == map.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace

float AnimatorController::ClipLength(std::size_t index) const {
    return index < _clips.size() ? _clips[index].Length : 0.0f;
}

const AnimationClip* AnimatorController::Clip(std::size_t index) const {
    return index < _clips.size() ? &_clips[index] : nullptr;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    const auto index = Lookup(_clipIndex, name);
    return index ? &_clips[*index] : nullptr;
}

std::optional<std::size_t> AnimatorController::FindParameterByHash(std::string_view name) const {
    return Lookup(_parameterIndex, name);
}

std::optional<std::size_t> AnimatorController::FindState(std::string_view name) const {
    return Lookup(_stateIndex, name);
}

// stateIndex must be valid, as it is not checked. A state with no clip, or a clip of no length,
// gets EMPTY_CYCLE_SECONDS instead of zero.
float AnimatorController::CycleSeconds(std::size_t stateIndex) const {
    const State& state = _states[stateIndex];
    const float length = state.ClipIndex ? _clips[*state.ClipIndex].Length : 0.0f;
    return length > 0.0f ? length : EMPTY_CYCLE_SECONDS;
}

void AnimatorController::Index() {
    _parameterIndex.clear();
    _clipIndex.clear();
    _stateIndex.clear();
    for (std::size_t i = 0; i < _parameters.size(); ++i) {
        // emplace keeps an entry already there, so of two equal names the first one is found.
        _parameterIndex.emplace(_parameters[i].Name, i);
    }
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        _clipIndex.emplace(_clips[i].Name, i);
    }
    for (std::size_t i = 0; i < _states.size(); ++i) {
        _stateIndex.emplace(_states[i].Name, i);
    }
    _transitionsFrom.assign(_states.size(), {});
    for (std::size_t t = 0; t < _transitions.size(); ++t) {
        const auto& from = _transitions[t].From;
        for (std::size_t s = 0; s < _states.size(); ++s) {
            // A transition without From can leave any state, so it joins every state's list.
            // Walking transitions in the outer loop keeps each list in their original order.
            if (!from || *from == s) {
                _transitionsFrom[s].push_back(t);
            }
        }
    }
    Prepare();
}

void AnimatorController::Prepare() {
    _prepared.assign(_states.size(), {});
    _preparedTransitions.clear();
    _preparedConditions.clear();
    for (std::size_t s = 0; s < _states.size(); ++s) {
        PreparedState& prepared = _prepared[s];
        prepared.bLooping = _states[s].IsLooping;
        prepared.Speed = _states[s].Speed;
        prepared.CycleSeconds = CycleSeconds(s);
        prepared.Clip = _states[s].ClipIndex ? Clip(*_states[s].ClipIndex) : nullptr;
        prepared.FirstTransition = _preparedTransitions.size();
        for (const std::size_t index : _transitionsFrom[s]) {
            const Transition& t = _transitions[index];
            // Only a From-less transition is dropped here; one that names s as both From and To
            // stays.
            if (!t.From && t.To == s && !t.CanTransitionToSelf) {
                continue;
            }
            PreparedTransition p;
            p.Index = index;
            p.To = t.To;
            // Minus infinity lies below every cycle time, so a missing exit time never holds the
            // transition back.
            p.ExitTime = t.ExitTime ? *t.ExitTime : -std::numeric_limits<float>::infinity();
            p.bWaitsForCycleEnd = !t.CanInterrupt;
            p.FirstCondition = _preparedConditions.size();
            p.ConditionCount = t.Conditions.size();
            for (const Condition& c : t.Conditions) {
                _preparedConditions.push_back(
                    {c.ParameterIndex, c.Test,
                     _parameters[c.ParameterIndex].Kind == Parameter::Type::Int, c.Threshold,
                     c.IntThreshold});
            }
            // Skipped transitions never get here, so they leave bTimeless alone.
            if (t.ExitTime || !t.CanInterrupt) {
                prepared.bTimeless = false;
            }
            _preparedTransitions.push_back(p);
        }
        // If state 0 keeps 2 transitions and state 1 keeps 3, state 1 starts at 2 and counts 5 - 2
        // = 3.
        prepared.TransitionCount = _preparedTransitions.size() - prepared.FirstTransition;
    }
}

} // namespace engine::animation
