/*
 * Checks how JSON text is turned into an AnimatorController, and what error comes back when it is
 * rejected. The error side is a table: each ErrorCase holds a broken document and the pieces of
 * text its message must contain, and one parameterized test runs them all. Many of those documents
 * come from two helpers that wrap a small snippet in an otherwise valid controller, so that the
 * snippet alone causes the failure. Separate tests then load good documents and read back clips,
 * defaults and transitions, and the last two go through real file paths instead of strings.
 */
#include "engine/animation/AnimatorControllerLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine::animation {
namespace {

// Parameters, clips and states that the error cases below build on.
std::string WithTransitions(std::string_view transitions, std::string_view clips = "") {
    // The state "Walk" below plays the clip "Walk", so a caller that passes its own clips must
    // still define one with that name, or the load could fail on the state instead of on the part
    // under test. Empty clips means the stock clip, not an empty list.
    std::string clipList = clips.empty() ? R"({"name": "Walk", "tracks": []})" : std::string(clips);
    // Both arguments are pasted between the brackets of a JSON array, so they are bare,
    // comma-separated objects without brackets of their own. Empty transitions simply give
    // "transitions": [].
    return R"({"parameters": [{"name": "Speed", "type": "float"},
                              {"name": "Phase", "type": "int"},
                              {"name": "IsSurprised", "type": "bool"},
                              {"name": "Shrink", "type": "trigger"}],
              "clips": [)" +
           clipList + R"(],
              "states": [{"name": "Idle"}, {"name": "Walk", "clip": "Walk"}],
              "transitions": [)" +
           std::string(transitions) + "]}";
}

std::string WithTrack(std::string_view track) {
    // The track becomes the only one of the only clip, which is why the cases built here expect
    // paths such as clips[0] ("Walk") and tracks[0].
    return WithTransitions("", R"({"name": "Walk", "tracks": [)" + std::string(track) + "]}");
}

struct ErrorCase {
    // Also becomes the last part of the GoogleTest test name, so it has to be unique in the table
    // and made of letters, digits and underscores only.
    const char* Name;
    // Owns its text, because many cases build it from temporary strings that are gone once the
    // table has been set up.
    std::string Text;
    std::vector<std::string> Fragments; // each must appear in the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ErrorCase. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.Name;
}

class LoadErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LoadErrors, NameTheSourceAndTheElement) {
    const ErrorCase& c = GetParam();
    const ControllerLoadResult result = AnimatorControllerLoader::FromString(c.Text, "npc.json");
    // Stops the case here if the document loads after all, since the checks on the message would
    // then only add noise.
    ASSERT_FALSE(result.IsOk());
    EXPECT_EQ(result.Controller, nullptr);
    // rfind with position 0 can match only at the very start, so 0 means the message begins with
    // the source name and npos means it doesn't.
    EXPECT_EQ(result.Error.rfind("npc.json: ", 0), 0u) << result.Error;
    // Fragments are looked up independently, so their order in the message doesn't matter, and
    // EXPECT lets one run report every missing one.
    for (const std::string& fragment : c.Fragments) {
        EXPECT_NE(result.Error.find(fragment), std::string::npos)
            << "missing \"" << fragment << "\" in: " << result.Error;
    }
}

// Some cases come in pairs that pin down a boundary. Key times must strictly increase: 0.5 then
// 0.2 fails, and so does 0.5 then 0.5. A speed of 3e38 still fits in a float and is refused by the
// range check, while 1e300 doesn't fit and is refused as not being a number. NestedTooDeep closes
// all of its 200 brackets, so its depth is what gets reported. The lambda at the end turns Name
// into the test name, as in Table/LoadErrors.NameTheSourceAndTheElement/NotJson.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadErrors,
    ::testing::Values(
        ErrorCase{"NotJson", "{\"states\": [", {"not valid JSON"}},
        ErrorCase{"NotAnObject", "[1, 2]", {"top level", "expected an object"}},
        ErrorCase{"NoStates", R"({"states": []})", {"at least one state"}},
        ErrorCase{"UnknownTopKey", R"({"state": []})", {"unknown key \"state\""}},
        ErrorCase{"UnknownParameterInCondition",
                  WithTransitions(R"({"from": "Idle", "to": "Walk",
                                      "conditions": [{"parameter": "Sped", "op": "greater",
                                                      "value": 0}]})"),
                  {"transitions[0] (Idle -> Walk)", "conditions[0]", "unknown parameter \"Sped\""}},
        ErrorCase{"UnknownStateInTransition",
                  WithTransitions(R"({"from": "*", "to": "Run"})"),
                  {"transitions[0]", "unknown state \"Run\""}},
        ErrorCase{"UnknownFromState",
                  WithTransitions(R"({"from": "Jump", "to": "Idle"})"),
                  {"unknown state \"Jump\""}},
        ErrorCase{"UnknownClip",
                  R"({"clips": [], "states": [{"name": "Idle", "clip": "Stand"}]})",
                  {"states[0] (\"Idle\")", "unknown clip \"Stand\""}},
        ErrorCase{"UnknownDefaultState",
                  R"({"states": [{"name": "A"}], "defaultState": "B"})",
                  {"defaultState", "unknown state \"B\""}},
        ErrorCase{"BadTrackProperty",
                  WithTrack(R"({"property": "position.w", "keys": [{"time": 0, "value": 1}]})"),
                  {"clips[0] (\"Walk\")", "tracks[0]", "unknown property \"position.w\""}},
        ErrorCase{"KeysNotSorted",
                  WithTrack(R"({"property": "rotation", "keys": [{"time": 0.5, "value": 1},
                                                                  {"time": 0.2, "value": 2}]})"),
                  {"tracks[0]: keys[1]", "keys not sorted"}},
        ErrorCase{"DuplicateKeyTime",
                  WithTrack(R"({"property": "rotation", "keys": [{"time": 0.5, "value": 1},
                                                                  {"time": 0.5, "value": 2}]})"),
                  {"keys[1]", "keys not sorted"}},
        ErrorCase{"SpriteKeyNotAName",
                  WithTrack(R"({"property": "sprite", "keys": [{"time": 0, "value": 3}]})"),
                  {"keys[0]", "frame name"}},
        ErrorCase{"LinearSprite",
                  WithTrack(R"({"property": "sprite", "interpolation": "linear",
                                "keys": [{"time": 0, "value": "a"}]})"),
                  {"always steps"}},
        ErrorCase{"TrackWithoutKeys",
                  WithTrack(R"({"property": "color.a", "keys": []})"),
                  {"at least one key"}},
        ErrorCase{"LengthShorterThanKeys",
                  WithTransitions("", R"({"name": "Walk", "length": 0.1, "tracks": [
                      {"property": "scale.x", "keys": [{"time": 0.5, "value": 1}]}]})"),
                  {"clips[0]", "shorter than its last key"}},
        ErrorCase{"BoolTestedAsNumber",
                  WithTransitions(R"({"from": "Idle", "to": "Walk", "conditions": [
                      {"parameter": "IsSurprised", "op": "greater", "value": 0}]})"),
                  {"\"IsSurprised\" is a bool"}},
        ErrorCase{"IntComparedWithFraction",
                  WithTransitions(R"({"from": "Idle", "to": "Walk", "conditions": [
                      {"parameter": "Phase", "op": "equals", "value": 1.5}]})"),
                  {"\"Phase\" is an int"}},
        ErrorCase{"NumberWithoutValue",
                  WithTransitions(R"({"from": "Idle", "to": "Walk", "conditions": [
                      {"parameter": "Speed", "op": "less"}]})"),
                  {"\"value\" must be a number"}},
        ErrorCase{"UnknownOp",
                  WithTransitions(R"({"from": "Idle", "to": "Walk", "conditions": [
                      {"parameter": "Speed", "op": "atLeast", "value": 1}]})"),
                  {"unknown test \"atLeast\""}},
        ErrorCase{"MisspeltTransitionKey",
                  WithTransitions(R"({"from": "Idle", "to": "Walk", "exittime": 1})"),
                  {"transitions[0]", "unknown key \"exittime\""}},
        ErrorCase{"NegativeSpeed",
                  R"({"states": [{"name": "A", "speed": -1}]})",
                  {"\"speed\" must be from 0 to 1000"}},
        // Found by fuzzing: a state's time would overflow to infinity within a few frames.
        ErrorCase{"EndlessSpeed",
                  R"({"states": [{"name": "A", "speed": 3e38}]})",
                  {"\"speed\" must be from 0 to 1000"}},
        ErrorCase{"NestedTooDeep",
                  "{\"states\": " + std::string(200, '[') + std::string(200, ']') + "}",
                  {"not valid JSON", "nested deeper than 100 levels"}},
        ErrorCase{"DuplicateState",
                  R"({"states": [{"name": "A"}, {"name": "A"}]})",
                  {"states[1]", "duplicate state name"}},
        ErrorCase{"AnyStateName", R"({"states": [{"name": "*"}]})", {"states[0]"}},
        ErrorCase{"UnknownParameterType",
                  R"({"parameters": [{"name": "X", "type": "double"}], "states": [{"name": "A"}]})",
                  {"parameters[0]", "unknown parameter type \"double\""}},
        ErrorCase{"TriggerWithDefault",
                  R"({"parameters": [{"name": "X", "type": "trigger", "default": true}],
                      "states": [{"name": "A"}]})",
                  {"parameters[0] (\"X\")", "no default"}},
        ErrorCase{"NumberTooBigForAFloat",
                  R"({"states": [{"name": "A", "speed": 1e300}]})",
                  {"states[0]", "\"speed\" must be a number"}},
        ErrorCase{"WrongValueType",
                  R"({"states": [{"name": "A", "loop": "yes"}]})",
                  {"\"loop\" must be true or false"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.Name); });

// Covers the three ways a clip gets its length. "Shrink" has tracks ending at 0.5 and 0.25 and
// takes the larger, "Long" states 2 although its last key is at 1, and "Empty" has no tracks at
// all and gets 0.
TEST(AnimatorControllerLoader, KeepsTheClipOrderAndLengths) {
    const auto result = AnimatorControllerLoader::FromString(R"({
        "clips": [
            {"name": "Shrink", "tracks": [
                {"property": "scale.x", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]},
                {"property": "scale.y", "keys": [{"time": 0.25, "value": 1}]}]},
            {"name": "Long", "length": 2, "tracks": [
                {"property": "scale.x", "keys": [{"time": 1, "value": 1}]}]},
            {"name": "Empty"}],
        "states": [{"name": "A", "clip": "Long"}]})",
                                                             "clips.json");
    // Must be an ASSERT: a failed load leaves Controller null, and the next line dereferences it.
    ASSERT_TRUE(result.IsOk()) << result.Error;
    // Refers into result, which therefore has to outlive c.
    const AnimatorController& c = *result.Controller;
    ASSERT_EQ(c.ClipCount(), 3u);
    EXPECT_EQ(c.Clip(0)->Name, "Shrink");
    EXPECT_FLOAT_EQ(c.ClipLength(0), 0.5f); // the last key of any track
    EXPECT_FLOAT_EQ(c.ClipLength(1), 2.0f); // given, longer than its keys
    EXPECT_FLOAT_EQ(c.ClipLength(2), 0.0f);
    EXPECT_FLOAT_EQ(c.ClipLength(3), 0.0f); // out of range
    EXPECT_EQ(c.Clip(3), nullptr);
    // Compares pointers, so lookup by name must return the very same clip object as access by
    // index, not an equal copy.
    EXPECT_EQ(c.FindClip("Long"), c.Clip(1));
    EXPECT_EQ(c.FindClip("Missing"), nullptr);
    EXPECT_EQ(c.SourceName(), "clips.json");
}

// Leaves out most optional keys and checks what stands in for them. The top-level "comment" key
// must be accepted, even though other unknown keys are errors.
TEST(AnimatorControllerLoader, FillsDefaults) {
    const auto result = AnimatorControllerLoader::FromString(R"({
        "comment": "defaults",
        "parameters": [{"name": "Speed", "type": "float", "default": 2.5},
                       {"name": "Phase", "type": "int"}],
        "states": [{"name": "A"}, {"name": "B", "speed": 0.5, "loop": false}],
        "defaultState": "B",
        "transitions": [{"from": "*", "to": "A"}]})",
                                                             "d.json");
    ASSERT_TRUE(result.IsOk()) << result.Error;
    const AnimatorController& c = *result.Controller;
    EXPECT_FLOAT_EQ(c.Parameters()[0].DefaultFloat, 2.5f);
    EXPECT_EQ(c.Parameters()[1].DefaultInt, 0);
    // The default state is kept as an index into the states: "B" is the second one, hence 1. It
    // differs from 0 on purpose here, so a loader that ignored the key would be noticed.
    EXPECT_EQ(c.DefaultState(), 1u);
    EXPECT_TRUE(c.States()[0].IsLooping);
    EXPECT_FLOAT_EQ(c.States()[0].Speed, 1.0f);
    EXPECT_FALSE(c.States()[1].IsLooping);
    const auto& t = c.Transitions()[0];
    // A "from" of "*" is stored as no source state at all.
    EXPECT_FALSE(t.From.has_value());
    EXPECT_TRUE(t.CanInterrupt);
    EXPECT_FALSE(t.CanTransitionToSelf);
    EXPECT_FALSE(t.ExitTime.has_value());
    // State 0 is "A", the transition's own target. It is still listed there although
    // CanTransitionToSelf is false, so this list alone doesn't tell whether a transition may fire.
    EXPECT_EQ(c.TransitionsFrom(0).size(), 1u); // the any-state transition leaves every state
    EXPECT_EQ(c.TransitionsFrom(1).size(), 1u);
}

TEST(AnimatorControllerLoader, MissingFileIsAnErrorNamingIt) {
    const auto result = AnimatorControllerLoader::FromFile("/nonexistent/ghost.controller.json");
    EXPECT_FALSE(result.IsOk());
    EXPECT_NE(result.Error.find("/nonexistent/ghost.controller.json"), std::string::npos);
}

TEST(AnimatorControllerLoader, FileErrorsNameTheFile) {
    const auto path = std::filesystem::temp_directory_path() / "candy_anim_bad.controller.json";
    {
        // The inner block closes the stream, which flushes the text to disk before FromFile opens
        // the same path.
        std::ofstream out(path);
        out << R"({"states": [{"name": "A", "clip": "Nope"}]})";
    }
    const auto result = AnimatorControllerLoader::FromFile(path);
    // Deleted before the checks, so the temporary file goes away even when one of them fails. The
    // result no longer needs it.
    std::filesystem::remove(path);
    EXPECT_FALSE(result.IsOk());
    // The text is valid JSON with an unknown clip, so the error arises after reading and parsing.
    // It must carry the full path in the same "source: element" form that the string cases have
    // with npc.json.
    EXPECT_NE(result.Error.find(path.string() + ": states[0]"), std::string::npos) << result.Error;
}

} // namespace
} // namespace engine::animation
