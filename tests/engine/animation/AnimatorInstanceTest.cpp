/*
 * Checks AnimatorInstance from the outside: small controllers are written as inline JSON, parsed
 * by Load, and driven with parameter writes and Update calls of known length. The assertions then
 * read back the state name, the times, the parameters, the captured log, or the values recorded by
 * a FakeAnimationTarget. A parameter write alone moves nothing; the transition happens in a later
 * Update, so tests set first, update, then look. Because one Update takes at most one transition,
 * a path through two states needs two calls. The condition table and the wake-up table run one
 * test body over many cases, with a callback that makes the change under test.
 */
#include "engine/animation/AnimatorInstance.h"

#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/core/Log.h"

#include "FakeAnimationTarget.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine::animation {
namespace {

using Property = AnimationTrack::Property;

// A parse error is recorded as a non-fatal failure with the loader's message, and the function
// still returns what the result holds. A caller that cannot go on without a controller must assert
// on it. The name "test.json" is the source name that later shows up in log messages.
std::shared_ptr<const AnimatorController> Load(std::string_view text) {
    auto result = AnimatorControllerLoader::FromString(text, "test.json");
    EXPECT_TRUE(result.IsOk()) << result.Error;
    return result.Controller;
}

// Silences and captures the log for one test.
class LogCapture {
public:
    // The empty sink swallows the errors these tests provoke on purpose, while the capture keeps
    // them for Count. Both are global to Log, so two of these objects must not overlap.
    LogCapture() {
        Log::SetSink([](const LogEntry&) {});
        Log::StartCapture();
    }
    // Runs at scope exit even when an ASSERT returns early, so neither the capture nor the empty
    // sink carries over into the next test.
    ~LogCapture() {
        Log::StopCapture();
        Log::SetSink(nullptr);
    }
    // Counts log entries, not occurrences: a message holding the fragment twice still adds one.
    int Count(std::string_view fragment) const {
        int n = 0;
        for (const LogEntry& e : Log::Captured()) {
            n += e.Message.find(fragment) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

// ---- Conditions -------------------------------------------------------------------------------

struct ConditionCase {
    const char* Name;
    const char* Condition; // JSON of the single condition on A -> B
    // Runs on a fresh instance before its only Update, so it decides what the condition sees.
    std::function<void(AnimatorInstance&)> Set;
    bool bExpectTaken;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConditionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.Name;
}

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, DecideWhetherTheTransitionIsTaken) {
    const ConditionCase& c = GetParam();
    // The text stops inside the open conditions array; the case's condition is spliced in and the
    // tail closes the array, the transition, the list and the root object. The std::string around
    // the first piece is needed because two plain character pointers cannot be added.
    const auto controller = Load(std::string(R"({
        "parameters": [{"name": "F", "type": "float", "default": 0.5},
                       {"name": "I", "type": "int", "default": 2},
                       {"name": "B", "type": "bool"},
                       {"name": "T", "type": "trigger"}],
        "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [)") +
                                 c.Condition + "]}]}");
    // Stops the case here, since the result below would say nothing about the condition if the
    // JSON did not load.
    ASSERT_TRUE(controller);
    AnimatorInstance animator(controller);
    c.Set(animator);
    animator.Update(0.016f);
    EXPECT_EQ(animator.IsInState("B"), c.bExpectTaken);
}

// Captures v by value because the returned setter outlives this call: it is stored in the table at
// registration and run much later.
auto Float(float v) {
    return [v](AnimatorInstance& a) { a.SetFloat("F", v); };
}
auto Int(int v) {
    return [v](AnimatorInstance& a) { a.SetInt("I", v); };
}
auto Bool(bool v) {
    return [v](AnimatorInstance& a) { a.SetBool("B", v); };
}
void Nothing(AnimatorInstance&) {}

// The thresholds lie above the defaults, 1 against 0.5 for F and 3 against 2 for I. A "less"
// condition therefore holds without a setter, and a "greater" one needs a write.
const char* F_GREATER = R"({"parameter": "F", "op": "greater", "value": 1})";
const char* F_LESS = R"({"parameter": "F", "op": "less", "value": 1})";
const char* F_EQUALS = R"({"parameter": "F", "op": "equals", "value": 1})";
const char* F_NOT_EQUALS = R"({"parameter": "F", "op": "notEquals", "value": 1})";
const char* I_GREATER = R"({"parameter": "I", "op": "greater", "value": 3})";
const char* I_LESS = R"({"parameter": "I", "op": "less", "value": 3})";
const char* I_EQUALS = R"({"parameter": "I", "op": "equals", "value": 3})";
const char* I_NOT_EQUALS = R"({"parameter": "I", "op": "notEquals", "value": 3})";
const char* B_TRUE = R"({"parameter": "B", "op": "true"})";
const char* B_FALSE = R"({"parameter": "B", "op": "false"})";
// A trigger condition carries no op: it holds while the trigger is set.
const char* T_SET = R"({"parameter": "T"})";

// Each comparison is tried on both sides of its outcome. Greater and less are strict, so a value
// equal to the threshold fails both: 1.0 against 1 takes neither, while 1.01 and 0.99 take one
// each. In the wrong-type case, converting the int 9 would satisfy "greater than 1", so staying in
// A shows that the write was dropped and F is still 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, Conditions,
    ::testing::Values(ConditionCase{"FloatGreaterAbove", F_GREATER, Float(1.01f), true},
                      ConditionCase{"FloatGreaterAtThreshold", F_GREATER, Float(1.0f), false},
                      ConditionCase{"FloatLessBelow", F_LESS, Float(0.99f), true},
                      ConditionCase{"FloatLessAtThreshold", F_LESS, Float(1.0f), false},
                      ConditionCase{"FloatLessUsesDefault", F_LESS, Nothing, true},
                      ConditionCase{"FloatEquals", F_EQUALS, Float(1.0f), true},
                      ConditionCase{"FloatEqualsOther", F_EQUALS, Float(1.5f), false},
                      ConditionCase{"FloatNotEquals", F_NOT_EQUALS, Float(1.5f), true},
                      ConditionCase{"FloatNotEqualsSame", F_NOT_EQUALS, Float(1.0f), false},
                      ConditionCase{"IntGreater", I_GREATER, Int(4), true},
                      ConditionCase{"IntGreaterAtThreshold", I_GREATER, Int(3), false},
                      ConditionCase{"IntLess", I_LESS, Nothing, true}, // default 2
                      ConditionCase{"IntLessAtThreshold", I_LESS, Int(3), false},
                      ConditionCase{"IntEquals", I_EQUALS, Int(3), true},
                      ConditionCase{"IntEqualsOther", I_EQUALS, Int(-3), false},
                      ConditionCase{"IntNotEquals", I_NOT_EQUALS, Int(0), true},
                      ConditionCase{"IntNotEqualsSame", I_NOT_EQUALS, Int(3), false},
                      ConditionCase{"BoolTrue", B_TRUE, Bool(true), true},
                      ConditionCase{"BoolTrueUnset", B_TRUE, Nothing, false},
                      ConditionCase{"BoolFalse", B_FALSE, Nothing, true},
                      ConditionCase{"BoolFalseSet", B_FALSE, Bool(true), false},
                      ConditionCase{"TriggerSet", T_SET,
                                    [](AnimatorInstance& a) { a.SetTrigger("T"); }, true},
                      ConditionCase{"TriggerUnset", T_SET, Nothing, false},
                      ConditionCase{"TriggerSetThenReset", T_SET,
                                    [](AnimatorInstance& a) {
                                        // Both calls come before the Update, so the trigger is
                                        // withdrawn before a transition can use it.
                                        a.SetTrigger("T");
                                        a.ResetTrigger("T");
                                    },
                                    false},
                      // A value of the wrong type is ignored, so the parameter keeps its default.
                      ConditionCase{"WrongTypeIgnored", F_GREATER,
                                    [](AnimatorInstance& a) { a.SetInt("F", 9); }, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) {
        // The case name becomes the last part of the test name, so it must be unique in the table
        // and hold only letters, digits and underscores.
        return std::string(info.param.Name);
    });

// ---- Triggers -------------------------------------------------------------------------------

const char* TRIGGER_MACHINE = R"({
    "parameters": [{"name": "Go", "type": "trigger"}, {"name": "IsReady", "type": "bool"},
                   {"name": "Back", "type": "trigger"}],
    "states": [{"name": "A"}, {"name": "B"}],
    "transitions": [
        {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}, {"parameter": "IsReady", "op": "true"}]},
        {"from": "B", "to": "A", "conditions": [{"parameter": "Back"}]}]})";

// GetBool also reads triggers, which lets the test see the trigger set before the Update and
// cleared by the transition that used it.
TEST(AnimatorTriggers, AreConsumedByTheTransitionThatUsesThem) {
    AnimatorInstance animator(Load(TRIGGER_MACHINE));
    animator.SetBool("IsReady", true);
    animator.SetTrigger("Go");
    EXPECT_TRUE(animator.GetBool("Go"));
    animator.Update(0.016f);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FALSE(animator.GetBool("Go"));
}

// Go holds but IsReady does not, so the transition is refused ten times. A refused transition must
// leave its trigger set; if checking alone cleared it, the later SetBool would find Go gone and
// the animator would stay in A.
TEST(AnimatorTriggers, StayWhileTheOtherConditionsFail) {
    AnimatorInstance animator(Load(TRIGGER_MACHINE));
    animator.SetTrigger("Go");
    for (int i = 0; i < 10; ++i) {
        animator.Update(0.016f);
    }
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_TRUE(animator.GetBool("Go"));
    animator.SetBool("IsReady", true);
    animator.Update(0.016f);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FALSE(animator.GetBool("Go"));
}

TEST(AnimatorTriggers, StaySetUntilAStateUsesThemOrTheyAreReset) {
    AnimatorInstance animator(Load(TRIGGER_MACHINE));
    animator.SetTrigger("Back"); // nothing leaving A uses it
    animator.Update(0.016f);
    EXPECT_TRUE(animator.GetBool("Back"));
    animator.SetBool("IsReady", true);
    animator.SetTrigger("Go");
    animator.Update(0.016f); // A -> B
    // Needs its own Update, because the previous one was used up by entering B. Back was set while
    // A was current and has waited since then.
    animator.Update(0.016f); // B -> A, using the old "Back"
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_FALSE(animator.GetBool("Back"));

    // IsReady is still true, so Go alone leads from A to B again. The second Update would return
    // to A if the reset had left Back set.
    animator.SetTrigger("Back");
    animator.ResetTrigger("Back");
    animator.SetTrigger("Go");
    animator.Update(0.016f);
    animator.Update(0.016f);
    EXPECT_TRUE(animator.IsInState("B"));
}

// ---- Exit time, interruption, order -------------------------------------------------------------

// A plays a one-second looping clip.
std::string OneSecondLoop(std::string_view transitions) {
    // The clip has a length but no tracks, so it only supplies a clock: in A, normalized time
    // equals elapsed seconds, and 1.2 means one loop and a fifth. The argument is one or more
    // transition objects separated by commas, placed straight into the list.
    return R"({"parameters": [{"name": "Go", "type": "bool"}],
        "clips": [{"name": "Second", "length": 1}],
        "states": [{"name": "A", "clip": "Second"}, {"name": "B"}, {"name": "C"}],
        "transitions": [)" +
           std::string(transitions) + "]}";
}

// Reaching the exit time is enough: 0.4 is too early, and 0.4 + 0.1 = 0.5 leaves. The new state
// then starts at zero.
TEST(AnimatorExitTime, WaitsForTheNormalizedTime) {
    AnimatorInstance animator(Load(OneSecondLoop(R"({"from": "A", "to": "B", "exitTime": 0.5})")));
    animator.Update(0.4f);
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_NEAR(animator.NormalizedTime(), 0.4f, 1e-5f);
    animator.Update(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
}

// Exit time is compared with the total number of loops played, not the position within the current
// loop. At 1.2 it is too early for 1.5; at 1.8 the time is right but Go still blocks.
TEST(AnimatorExitTime, CountsLoopsAndStillNeedsTheConditions) {
    AnimatorInstance animator(Load(OneSecondLoop(R"({"from": "A", "to": "B", "exitTime": 1.5,
        "conditions": [{"parameter": "Go", "op": "true"}]})")));
    animator.Update(0.6f);
    animator.Update(0.6f); // 1.2 loops
    EXPECT_TRUE(animator.IsInState("A"));
    animator.Update(0.6f); // 1.8 loops, but Go is false
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_NEAR(animator.NormalizedTime(), 1.8f, 1e-5f);
    animator.SetBool("Go", true);
    // A zero step adds no time but still evaluates transitions. The exit time was passed earlier
    // and stays satisfied, so A does not have to play up to 1.5 again.
    animator.Update(0.0f);
    EXPECT_TRUE(animator.IsInState("B"));
}

// Go is true from the start, so only the unfinished cycle holds the transition back. The time runs
// 0.3, 0.9, 1.1, and the third step is the first to cross the end of the loop.
TEST(AnimatorInterruption, AnUninterruptingTransitionWaitsForTheCycleToEnd) {
    AnimatorInstance animator(Load(OneSecondLoop(R"({"from": "A", "to": "B", "canInterrupt": false,
        "conditions": [{"parameter": "Go", "op": "true"}]})")));
    animator.SetBool("Go", true);
    animator.Update(0.3f);
    animator.Update(0.6f);
    EXPECT_TRUE(animator.IsInState("A"));
    animator.Update(0.2f); // wraps at 1.0
    EXPECT_TRUE(animator.IsInState("B"));
}

// Neither transition has a condition, so without the limit a single Update would run from A
// through B to C and B would never be seen.
TEST(AnimatorTransitions, TakesAtMostOnePerUpdate) {
    AnimatorInstance animator(
        Load(OneSecondLoop(R"({"from": "A", "to": "B"}, {"from": "B", "to": "C"})")));
    animator.Update(0.016f);
    EXPECT_TRUE(animator.IsInState("B"));
    animator.Update(0.016f);
    EXPECT_TRUE(animator.IsInState("C"));
}

// A "*" transition has no special rank against one that names the state. Both are takeable at once
// here, and swapping their order in the JSON is what changes the winner.
TEST(AnimatorTransitions, TheFirstInFileOrderWins) {
    AnimatorInstance ownFirst(Load(OneSecondLoop(R"({"from": "A", "to": "C"},
                                                    {"from": "*", "to": "B"})")));
    ownFirst.Update(0.016f);
    EXPECT_TRUE(ownFirst.IsInState("C"));

    AnimatorInstance anyFirst(Load(OneSecondLoop(R"({"from": "*", "to": "B"},
                                                    {"from": "A", "to": "C"})")));
    anyFirst.Update(0.016f);
    EXPECT_TRUE(anyFirst.IsInState("B"));
}

TEST(AnimatorTransitions, AnyStateLeavesEveryStateButNotItselfUnlessAllowed) {
    const char* machine = R"({
        "parameters": [{"name": "IsHurt", "type": "bool"}, {"name": "Walk", "type": "trigger"}],
        "clips": [{"name": "Second", "length": 1}],
        "states": [{"name": "Idle"}, {"name": "Walking"}, {"name": "Hurt", "clip": "Second"}],
        "transitions": [
            {"from": "*", "to": "Hurt", "canTransitionToSelf": %SELF%,
             "conditions": [{"parameter": "IsHurt", "op": "true"}]},
            {"from": "Idle", "to": "Walking", "conditions": [{"parameter": "Walk"}]}]})";
    const auto withSelf = [&](const char* self) {
        std::string s = machine;
        // The 6 is the length of the placeholder and must change with it. If the placeholder were
        // not found, replace would throw std::out_of_range.
        s.replace(s.find("%SELF%"), 6, self);
        return Load(s);
    };

    AnimatorInstance animator(withSelf("false"));
    animator.SetTrigger("Walk");
    animator.Update(0.1f);
    EXPECT_TRUE(animator.IsInState("Walking"));
    // No transition names Walking as its source, so only the "*" entry can lead from there to
    // Hurt.
    animator.SetBool("IsHurt", true);
    animator.Update(0.1f);
    EXPECT_TRUE(animator.IsInState("Hurt"));
    // IsHurt stays true and Hurt is the target of the "*" transition, so these steps would restart
    // the clip if self-transitions were allowed. They add up to half of its one second instead.
    animator.Update(0.25f);
    animator.Update(0.25f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-5f); // not restarted

    AnimatorInstance restarting(withSelf("true"));
    restarting.SetBool("IsHurt", true);
    // The first Update enters Hurt from Idle; the second takes the transition from Hurt to itself,
    // and the 0.25 seconds just played are dropped.
    restarting.Update(0.1f);
    restarting.Update(0.25f);
    EXPECT_TRUE(restarting.IsInState("Hurt"));
    EXPECT_FLOAT_EQ(restarting.NormalizedTime(), 0.0f); // restarted on every update
}

// ---- Idle machines ------------------------------------------------------------------------------
// An animator whose transitions depend on parameters alone stops looking at them once none can
// be taken; whatever could make one takeable must make it look again.

// Rest leaves nowhere until a parameter says so; every way out is guarded by a different kind.
constexpr const char* WAITING_MACHINE = R"({
    "parameters": [{"name": "F", "type": "float", "default": 0.5},
                   {"name": "I", "type": "int", "default": 2},
                   {"name": "B", "type": "bool", "default": true},
                   {"name": "T", "type": "trigger"},
                   {"name": "Hold", "type": "trigger"}],
    "states": [{"name": "Rest"}, {"name": "Moved"}, {"name": "Other"}],
    "transitions": [
        {"from": "Rest", "to": "Moved", "conditions": [{"parameter": "F", "op": "greater", "value": 1}]},
        {"from": "Rest", "to": "Moved", "conditions": [{"parameter": "I", "op": "less", "value": 3}]},
        {"from": "Rest", "to": "Moved", "conditions": [{"parameter": "B", "op": "false"}]},
        {"from": "Rest", "to": "Moved", "conditions": [{"parameter": "T"}, {"parameter": "Hold"}]},
        {"from": "Other", "to": "Moved", "conditions": [{"parameter": "F", "op": "less", "value": 1}]}]})";

// One change that should make a waiting animator evaluate its transitions again, applied between
// two updates.
struct WakeCase {
    const char* Name;
    std::function<void(AnimatorInstance&)> Change;
};

void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.Name;
}

class IdleMachines : public ::testing::TestWithParam<WakeCase> {};

// Puts the animator in Rest with no way out, lets it settle there, and then makes a single change.
// If that change failed to wake it, the final Update would leave it in Rest although a transition
// had become takeable.
TEST_P(IdleMachines, LookAgainAfterAChange) {
    AnimatorInstance animator(Load(WAITING_MACHINE));
    animator.SetInt("I", 4);     // off its default, which would leave at once
    animator.SetTrigger("Hold"); // T alone is not enough: one trigger waits for the other
    // Several updates give the animator time to stop looking before anything changes.
    for (int i = 0; i < 5; ++i) {
        animator.Update(0.016f);
    }
    // Set to what they hold already: nothing to take yet.
    animator.SetFloat("F", 0.5f);
    animator.SetInt("I", 4);
    animator.SetBool("B", true);
    animator.Update(0.016f);
    // Fatal, because an animator that had already left Rest would make the final check pass
    // without testing the wake-up.
    ASSERT_TRUE(animator.IsInState("Rest"));

    GetParam().Change(animator);
    animator.Update(0.016f);
    EXPECT_TRUE(animator.IsInState("Moved"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfChange, IdleMachines,
    ::testing::Values(WakeCase{"Float", [](AnimatorInstance& a) { a.SetFloat("F", 2.0f); }},
                      WakeCase{"Int", [](AnimatorInstance& a) { a.SetInt("I", 1); }},
                      WakeCase{"Bool", [](AnimatorInstance& a) { a.SetBool("B", false); }},
                      WakeCase{"Trigger", [](AnimatorInstance& a) { a.SetTrigger("T"); }},
                      WakeCase{"PlayAnotherState", [](AnimatorInstance& a) { a.Play("Other"); }},
                      WakeCase{"Reset", [](AnimatorInstance& a) { a.Reset(); }}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.Name); });

TEST(IdleMachines, TimeStillCountsBesideParameterTransitions) {
    // A's first way out never holds; its second needs only time to pass.
    AnimatorInstance animator(Load(OneSecondLoop(R"(
        {"from": "A", "to": "C", "conditions": [{"parameter": "Go", "op": "true"}]},
        {"from": "A", "to": "B", "exitTime": 2})")));
    // Nineteen steps of 0.1 reach 1.9 loops, short of the exit time of 2. The next step of 0.15
    // goes clearly past it to 2.05, so rounding in the repeated sums cannot decide the result. Had
    // the animator stopped looking because Go is false, it would stay in A.
    for (int i = 0; i < 19; ++i) {
        animator.Update(0.1f);
    }
    EXPECT_TRUE(animator.IsInState("A"));
    animator.Update(0.15f);
    EXPECT_TRUE(animator.IsInState("B"));
}

TEST(AnimatorParameters, ManyParametersAreFoundByName) {
    // More parameters than are looked up one by one: the index finds them.
    std::string parameters;
    for (int i = 0; i < 40; ++i) {
        // Builds P0 to P39, each with its own number as default, so a lookup that lands on the
        // wrong entry returns a visibly wrong value. The comma goes before each entry but the
        // first.
        parameters += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
                      R"(", "type": "float", "default": )" + std::to_string(i) + "}";
    }
    AnimatorInstance animator(
        Load(R"({"parameters": [)" + parameters + R"(], "states": [{"name": "A"}]})"));
    EXPECT_FLOAT_EQ(animator.GetFloat("P0"), 0.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("P39"), 39.0f);
    // Reading P16 afterwards shows that the write reached P17 alone and left its neighbour at 16.
    animator.SetFloat("P17", -1.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("P17"), -1.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("P16"), 16.0f);
    // P40 is one past the last name and P is a prefix of all of them; neither may match, so names
    // are compared whole.
    EXPECT_FALSE(animator.HasParameter("P40"));
    EXPECT_FALSE(animator.HasParameter("P"));
}

// ---- Poses -------------------------------------------------------------------------------------

std::string Slide(bool bLoop, float speed = 1.0f) {
    // Body moves from 0 to 10 over one second, so its x is ten times the clip time. The sprite and
    // active tracks hold each key until the next, switching at 0.5 and 0.9. No length is given,
    // and the tests below rely on the clip lasting one second, up to its last key. The active
    // track names no path.
    return R"({"clips": [{"name": "Slide", "tracks": [
        {"path": "Body", "property": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]},
        {"path": "Sprite", "property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.5, "value": "b"}]},
        {"property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.9, "value": false}]}]}],
        "states": [{"name": "S", "clip": "Slide", "loop": )" +
           std::string(bLoop ? "true" : "false") + R"(, "speed": )" + std::to_string(speed) + "}]}";
}

TEST(AnimatorPose, WritesTheSampledClipToTheTarget) {
    testing::FakeAnimationTarget target;
    AnimatorInstance animator(Load(Slide(true)));
    animator.SetTarget(&target);
    animator.Update(0.25f);
    EXPECT_NEAR(target.FloatAt("Body", Property::PositionX), 2.5f, 1e-4f);
    EXPECT_EQ(target.Frames["Sprite"], "a");
    // Indexing the map creates a false entry when nothing was written, so this true is what proves
    // that the track was applied.
    EXPECT_TRUE(target.Active[""]);
    // The clip is now at 0.95: x is 9.5, the sprite has passed its key at 0.5 and the active track
    // its key at 0.9.
    animator.Update(0.7f);
    EXPECT_NEAR(target.FloatAt("Body", Property::PositionX), 9.5f, 1e-4f);
    EXPECT_EQ(target.Frames["Sprite"], "b");
    EXPECT_FALSE(target.Active[""]);
    animator.Update(0.3f); // loops: 0.25 s into the second pass
    EXPECT_NEAR(target.FloatAt("Body", Property::PositionX), 2.5f, 1e-4f);
    EXPECT_EQ(target.Frames["Sprite"], "a");
}

TEST(AnimatorPose, AOneShotClipHoldsItsLastPose) {
    testing::FakeAnimationTarget target;
    AnimatorInstance animator(Load(Slide(false, 2.0f)));
    animator.SetTarget(&target);
    animator.Update(0.25f); // speed 2
    EXPECT_NEAR(target.FloatAt("Body", Property::PositionX), 5.0f, 1e-4f);
    // The clip time is (0.25 + 3) * 2 = 6.5 seconds. The pose stays at the last key, but
    // normalized time is not clamped and keeps counting past 1.
    animator.Update(3.0f);
    EXPECT_NEAR(target.FloatAt("Body", Property::PositionX), 10.0f, 1e-4f);
    EXPECT_NEAR(animator.NormalizedTime(), 6.5f, 1e-4f);
}

TEST(AnimatorPose, NothingIsWrittenWithoutATargetOrWithABadStep) {
    testing::FakeAnimationTarget target;
    AnimatorInstance animator(Load(Slide(true)));
    // Time advances without a target, and the x of 5 checked below comes from this half second.
    animator.Update(0.5f); // no target yet: fine
    animator.SetTarget(&target);
    animator.Update(-1.0f);
    // NaN compares false with every number, so a plain test for a negative step would let it
    // through and spoil the state time for good.
    animator.Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(animator.StateTime(), 0.5f, 1e-6f);
    EXPECT_NEAR(target.FloatAt("Body", Property::PositionX), 5.0f, 1e-4f);
    animator.SetTarget(nullptr);
    // Taken after the target is detached, so the comparison covers only the Update that follows.
    const int writes = target.Writes;
    animator.Update(0.1f);
    EXPECT_EQ(target.Writes, writes);
}

// ---- Misuse and sharing ----------------------------------------------------------------------

TEST(AnimatorParameters, UnknownNamesAndWrongTypesAreLoggedOnceAndIgnored) {
    LogCapture log;
    AnimatorInstance animator(Load(R"({"parameters": [{"name": "Speed", "type": "float"}],
                                       "states": [{"name": "A"}]})"));
    // Three calls per round use the unknown name, nine in all, yet one message is expected:
    // reporting is once per name, not per call or per kind of access.
    for (int i = 0; i < 3; ++i) {
        animator.SetBool("IsSurprised", true);
        animator.SetTrigger("IsSurprised");
        animator.SetInt("Speed", 4);
        EXPECT_FALSE(animator.GetBool("IsSurprised"));
    }
    EXPECT_EQ(log.Count("unknown parameter \"IsSurprised\""), 1);
    EXPECT_EQ(log.Count("\"Speed\" is a float, not an int"), 1);
    // The message carries the source name given to Load, which tells a reader of the log which
    // controller is meant.
    EXPECT_NE(Log::Captured().front().Message.find("test.json"), std::string::npos);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(animator.HasParameter("IsSurprised"));
    EXPECT_TRUE(animator.HasParameter("Speed"));

    // Once per instance: a second object reports its own misuse.
    AnimatorInstance other(animator.Controller());
    // The capture still holds the first instance's message, so the total rises to two.
    other.SetBool("IsSurprised", true);
    EXPECT_EQ(log.Count("unknown parameter \"IsSurprised\""), 2);
}

TEST(AnimatorParameters, ValuesRoundTripAndResetRestoresDefaults) {
    AnimatorInstance animator(Load(R"({
        "parameters": [{"name": "F", "type": "float", "default": 1.5},
                       {"name": "I", "type": "int", "default": -2},
                       {"name": "B", "type": "bool", "default": true},
                       {"name": "T", "type": "trigger"}],
        "states": [{"name": "A"}, {"name": "B"}], "defaultState": "B"})"));
    // The defaults are in place before any Update, and a trigger starts unset. The parameter B and
    // the state B share a name without affecting each other.
    EXPECT_FLOAT_EQ(animator.GetFloat("F"), 1.5f);
    EXPECT_EQ(animator.GetInt("I"), -2);
    EXPECT_TRUE(animator.GetBool("B"));
    EXPECT_FALSE(animator.GetBool("T"));
    animator.SetFloat("F", -3.0f);
    animator.SetInt("I", 7);
    animator.SetBool("B", false);
    animator.SetTrigger("T");
    // Play changes the state at once, without an Update, and leaves the parameters alone: even the
    // pending trigger survives. Reset below is what restores both the values and the default
    // state, which here is B and not the first one listed.
    EXPECT_TRUE(animator.Play("A"));
    EXPECT_EQ(animator.CurrentStateName(), "A");
    EXPECT_FLOAT_EQ(animator.GetFloat("F"), -3.0f);
    EXPECT_EQ(animator.GetInt("I"), 7);
    EXPECT_FALSE(animator.GetBool("B"));
    EXPECT_TRUE(animator.GetBool("T"));
    animator.Reset();
    EXPECT_EQ(animator.CurrentStateName(), "B");
    EXPECT_FLOAT_EQ(animator.GetFloat("F"), 1.5f);
    EXPECT_FALSE(animator.GetBool("T"));

    LogCapture log;
    // An unknown state is refused with a false result and one message, and the current state is
    // kept.
    EXPECT_FALSE(animator.Play("Nowhere"));
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_EQ(log.Count("unknown state \"Nowhere\""), 1);
}

TEST(AnimatorSharing, InstancesOfOneDefinitionKeepTheirOwnState) {
    // Both instances share this one const definition; the current state, state time and parameter
    // values must live in each instance.
    const auto controller = Load(TRIGGER_MACHINE);
    AnimatorInstance first(controller);
    AnimatorInstance second(controller);
    testing::FakeAnimationTarget firstTarget;
    first.SetTarget(&firstTarget);
    first.SetBool("IsReady", true);
    first.SetTrigger("Go");
    first.Update(0.5f);
    // Nothing was set on the second instance, so it stays in A and counts only its own 0.25
    // seconds.
    second.Update(0.25f);
    EXPECT_TRUE(first.IsInState("B"));
    EXPECT_TRUE(second.IsInState("A"));
    EXPECT_FALSE(second.GetBool("IsReady"));
    EXPECT_NEAR(second.StateTime(), 0.25f, 1e-6f);
    EXPECT_EQ(first.Controller(), second.Controller());
}

// A null controller is accepted: writes and updates do nothing and queries return neutral values.
// The calls produce one message between them, not one each.
TEST(AnimatorInstance, WithoutAControllerDoesNothing) {
    LogCapture log;
    AnimatorInstance animator(nullptr);
    animator.SetFloat("Speed", 1.0f);
    animator.Update(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "");
    EXPECT_FALSE(animator.IsInState(""));
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    EXPECT_EQ(log.Count("without a controller"), 1);
}

} // namespace
} // namespace engine::animation
