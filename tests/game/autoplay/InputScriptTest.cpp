/*
 * Feeds short autoplay scripts to the parser as string literals and checks the actions or the
 * error that come back. ParseInputScript refuses malformed lines and unknown keys, while axis and
 * object names pass through it unjudged. CheckScriptAxes and CheckScriptControls then test those
 * names against a predicate from the caller, so they need the actions of a successful parse.
 */
#include "game/autoplay/InputScript.h"

#include <gtest/gtest.h>

using game::ParseInputScript;
using game::ScriptAction;

TEST(InputScript, ReadsEveryActionInTimeOrder) {
    // The stick line is written second but has time 0, so it must come out as Actions[0], ahead of
    // the press at 2.0.
    const auto r = ParseInputScript("# a round\n"
                                    "2.0 press Surprise\n"
                                    "0   stick -0.7   # sneak left\n"
                                    "3.5 hold Interact 0.25\n"
                                    "4 key P\n"
                                    "5 click Retry Button\n",
                                    "round.txt");
    ASSERT_TRUE(r.IsOk()) << r.Error;
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(r.Actions.size(), 5u);
    EXPECT_EQ(r.Actions[0].Kind, ScriptAction::EKind::Stick);
    EXPECT_DOUBLE_EQ(r.Actions[0].Value, -0.7);
    EXPECT_EQ(r.Actions[1].Target, "Surprise");
    EXPECT_EQ(r.Actions[2].Target, "Interact");
    EXPECT_DOUBLE_EQ(r.Actions[2].Value, 0.25);
    EXPECT_EQ(r.Actions[4].Target, "Retry Button");
}

TEST(InputScript, BadLinesNameTheFileAndLine) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"soon press Surprise", "round.txt:1: a line starts with its time"},
        {"\n1 stick 2", "round.txt:2: 'stick' takes a value from -1 to 1"},
        {"1 jump", "unknown action 'jump'"},
        {"1 hold Interact", "'hold' takes an axis and a duration"},
        {"1 press", "'press' needs a name"},
        {"-1 key P", "a line starts with its time"},
        {"nan key P", "a line starts with its time"},
        {"1 hold Interact inf", "'hold' takes an axis and a duration"},
        {"1 key P\n2 key Foo", "round.txt:2: unknown key 'Foo'"},
    };
    for (const auto& c : cases) {
        const auto r = ParseInputScript(c.Text, "round.txt");
        EXPECT_FALSE(r.IsOk()) << c.Text;
        // A substring match, so an entry may leave out the file and line prefix, as the one for
        // 'jump' does.
        EXPECT_NE(r.Error.find(c.Expected), std::string::npos) << r.Error;
        EXPECT_TRUE(r.Actions.empty());
    }
}

TEST(InputScript, AxesAndControlsTheGameDoesNotHaveAreNamedWithTheirLine) {
    const auto r = ParseInputScript("1 press Surprise\n"
                                    "2 hold Surprize 0.5\n"
                                    "3 click Start Button\n"
                                    "4 click No Such Button\n",
                                    "round.txt");
    ASSERT_TRUE(r.IsOk()) << r.Error;
    const auto isAxis = [](const std::string& name) { return name == "Surprise"; };
    const auto isObject = [](const std::string& name) { return name == "Start Button"; };
    // The misspelt name parsed without error; its line number is still known afterwards.
    EXPECT_EQ(game::CheckScriptAxes(r.Actions, "round.txt", isAxis),
              "round.txt:2: no input axis named 'Surprize' in bindings.json");
    EXPECT_EQ(game::CheckScriptControls(r.Actions, "round.txt", isObject),
              "round.txt:4: no object named 'No Such Button' in the scene to click");
    EXPECT_EQ(
        game::CheckScriptControls(r.Actions, "round.txt", [](const std::string&) { return true; }),
        "");
}
