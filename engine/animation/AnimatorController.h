#pragma once
// The shared, read-only definition of an animation state machine: parameters with defaults,
// an ordered clip list, states playing clips, and transitions between them. One definition is
// loaded once (see AnimatorControllerLoader) and shared by every object that uses it through
// std::shared_ptr<const AnimatorController>; each object keeps its own AnimatorInstance.
// The file format is described in engine/animation/FORMAT.md.

#include "engine/animation/AnimationClip.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::animation {

class AnimatorController {
public:
    struct Parameter {
        enum class Type { Float, Int, Bool, Trigger };
        std::string Name;
        Type Kind = Type::Float;
        float DefaultFloat = 0.0f;
        int DefaultInt = 0;
        bool DefaultBool = false; // bools only; triggers always start unset
    };

    struct Condition {
        enum class Op { Greater, Less, Equals, NotEquals, IsTrue, IsFalse, Trigger };
        std::size_t ParameterIndex = 0;
        Op Test = Op::Trigger;
        float Threshold = 0.0f; // float parameters
        int IntThreshold = 0;   // int parameters
    };

    struct State {
        std::string Name;
        std::optional<std::size_t> ClipIndex; // empty: the state animates nothing
        // At most MAX_SPEED: a state's time stays a finite number through any run.
        static constexpr float MAX_SPEED = 1000.0f;
        float Speed = 1.0f;
        bool IsLooping = true;
    };

    struct Transition {
        std::optional<std::size_t> From; // empty: from any state
        std::size_t To = 0;
        std::vector<Condition> Conditions;
        std::optional<float> ExitTime; // normalized, counting loops (1.5 = half the second loop)
        // False: waits for the end of the current cycle of the source state's clip.
        bool CanInterrupt = true;
        // Any-state transitions only: may it restart the state it leads to?
        bool CanTransitionToSelf = false;
    };

    // The time of one cycle of a state, used for its normalized time: the clip's length, or one
    // second for a state without a clip or with a zero-length clip.
    static constexpr float EMPTY_CYCLE_SECONDS = 1.0f;

    // Where the definition came from (a file name, or what the caller called the string).
    const std::string& SourceName() const { return _sourceName; }

    std::size_t ClipCount() const { return _clips.size(); }
    // Seconds; 0 for an index out of range.
    float ClipLength(std::size_t index) const;
    const AnimationClip* Clip(std::size_t index) const;
    const AnimationClip* FindClip(std::string_view name) const;

    const std::vector<Parameter>& Parameters() const { return _parameters; }
    // Game code sets parameters by name every frame and a controller has only a handful:
    // comparing them all is cheaper than hashing the name, and stays where callers can inline
    // it. The first of a name wins, as in the index.
    std::optional<std::size_t> FindParameter(std::string_view name) const {
        if (_parameters.size() <= LINEAR_PARAMETER_LOOKUP) {
            for (std::size_t i = 0; i < _parameters.size(); ++i) {
                if (_parameters[i].Name == name) {
                    return i;
                }
            }
            return std::nullopt;
        }
        return FindParameterByHash(name);
    }

    const std::vector<State>& States() const { return _states; }
    std::optional<std::size_t> FindState(std::string_view name) const;
    std::size_t DefaultState() const { return _defaultState; }
    float CycleSeconds(std::size_t stateIndex) const;

    // In file order.
    const std::vector<Transition>& Transitions() const { return _transitions; }
    // Indices into Transitions() that may leave `stateIndex` (its own and any-state ones),
    // still in file order.
    const std::vector<std::size_t>& TransitionsFrom(std::size_t stateIndex) const {
        return _transitionsFrom[stateIndex];
    }

    // What an instance looks at every update, laid out once so that looking is cheap: per
    // state, the transitions that may leave it in file order, less the any-state ones that
    // lead back to it and may not restart it (those can never be taken from it).
    struct PreparedCondition {
        std::size_t ParameterIndex = 0;
        Condition::Op Test = Condition::Op::Trigger;
        bool bIntParameter = false; // compares IntThreshold rather than Threshold
        float Threshold = 0.0f;
        int IntThreshold = 0;
    };
    struct PreparedTransition {
        std::size_t Index = 0; // into Transitions()
        std::size_t To = 0;
        // -infinity when the transition has no exit time: no time is below it.
        float ExitTime = 0.0f;
        bool bWaitsForCycleEnd = false; // !CanInterrupt
        std::size_t FirstCondition = 0; // into PreparedConditions()
        std::size_t ConditionCount = 0;
    };
    struct PreparedState {
        std::size_t FirstTransition = 0; // into PreparedTransitions()
        std::size_t TransitionCount = 0;
        // No transition from it has an exit time or waits for a cycle's end: whether one can be
        // taken depends on the parameters alone, not on the time.
        bool bTimeless = true;
        bool bLooping = true;
        float Speed = 1.0f;
        float CycleSeconds = EMPTY_CYCLE_SECONDS;
        const AnimationClip* Clip = nullptr; // null: the state animates nothing
    };
    const PreparedState& Prepared(std::size_t stateIndex) const { return _prepared[stateIndex]; }
    const std::vector<PreparedTransition>& PreparedTransitions() const {
        return _preparedTransitions;
    }
    const std::vector<PreparedCondition>& PreparedConditions() const { return _preparedConditions; }

private:
    friend class AnimatorControllerLoader;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

    // Builds the lookup tables once parameters, clips, states and transitions are in place.
    void Index();
    // The per-state tables behind Prepared(); part of Index().
    void Prepare();

    // Up to this many parameters, a name is found by comparing it with each.
    static constexpr std::size_t LINEAR_PARAMETER_LOOKUP = 16;
    std::optional<std::size_t> FindParameterByHash(std::string_view name) const;

    std::string _sourceName;
    std::vector<Parameter> _parameters;
    std::vector<AnimationClip> _clips;
    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::size_t _defaultState = 0;

    NameIndex _parameterIndex;
    NameIndex _clipIndex;
    NameIndex _stateIndex;
    std::vector<std::vector<std::size_t>> _transitionsFrom;
    std::vector<PreparedState> _prepared;
    std::vector<PreparedTransition> _preparedTransitions;
    std::vector<PreparedCondition> _preparedConditions;
};

} // namespace engine::animation
