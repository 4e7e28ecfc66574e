/*
 * Loads small scenes with a RandomNameGenerator and a text field whose RandomNameUser asks it for
 * a name. A request comes back as an operation that finishes once the localized words have
 * resolved, so tests step the engine before reading a result or the field. Most scenes hold one
 * adjective and one noun, which makes the random choice predictable. The last test reads the word
 * lists of the real stage scene instead.
 */
#include "game/leaderboard/RandomNameGenerator.h"

#include "engine/text/Utf8.h"
#include "engine/ui/TextField.h"
#include "tests/game/leaderboard/LeaderboardFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

namespace {

using game::RandomNameGenerator;
using leaderboard_test::LeaderboardFixture;

// Builds the JSON list a generator takes: keys a and b of table T become [{"table": "T", "key":
// "a"},{"table": "T", "key": "b"}], and no keys give []. Nothing is escaped, so tables and keys
// must not hold quotes or backslashes.
std::string Words(const std::string& table, const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) {
        out += std::string(out.empty() ? "" : ",") + R"({"table": ")" + table + R"(", "key": ")" +
               key + R"("})";
    }
    return "[" + out + "]";
}

// The two lists are pasted in as raw JSON. The extra objects go straight after the canvas object,
// so that text has to begin with a comma. The field starts out as "typed before", which lets a
// test tell a field left alone from one that was emptied.
std::string Scene(const std::string& adjectives, const std::string& names,
                  const std::string& extraObjects = "") {
    return R"({"objects": [
      {"name": "Generator", "components": [{"type": "RandomNameGenerator",
        "adjectives": )" +
           adjectives + R"(, "names": )" + names + R"(}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Field", "components": [{"type": "RectTransform"},
          {"type": "TextField", "Text": "typed before"},
          {"type": "RandomNameUser", "_inputField": {"ref": "Canvas/Field"}}]}]})" +
           extraObjects + "]}";
}

// With a single word of each kind there is only one possible name, "Sneaky Pumpkin" in English.
const std::string ONE_ADJECTIVE = Words("Names", {"adjective.01"});
const std::string ONE_NAME = Words("Names", {"name.01"});

class RandomNameGeneratorTest : public LeaderboardFixture {
protected:
    void TearDown() override {
        // Instance is static and outlasts a test, so it is cleared here before the base takes the
        // scene apart.
        RandomNameGenerator::Instance.Reset();
        LeaderboardFixture::TearDown();
    }
    std::string Field() { return Get<engine::TextField>("Canvas/Field").Text(); }
};

TEST_F(RandomNameGeneratorTest, OneWordListsAlwaysMakeThatNameInTheCurrentLanguage) {
    LoadTexts();
    LoadSceneText(Scene(ONE_ADJECTIVE, ONE_NAME));
    // Two frames pass between loading and a filled field, because the name arrives through an
    // operation and not at once.
    Step(2);
    EXPECT_EQ(Field(), "Sneaky Pumpkin") << "the field is filled once it starts";
    for (int i = 0; i < 5; ++i) {
        game::RandomNameOperation name = RandomNameGenerator::Instance->GetRandomName();
        Step();
        ASSERT_TRUE(name.IsDone());
        EXPECT_TRUE(name.IsSuccess());
        EXPECT_EQ(name.Result(), "Sneaky Pumpkin");
    }
    // Requests made from now on use Korean. The field asked for its name earlier and keeps it.
    Select("ko");
    game::RandomNameOperation korean = RandomNameGenerator::Instance->GetRandomName();
    Step();
    EXPECT_EQ(korean.Result(), "몰래 걷는 호박");
    EXPECT_EQ(Field(), "Sneaky Pumpkin") << "a later change of language does not rename";
}

TEST_F(RandomNameGeneratorTest, ANameAskedBeforeTheTextsHaveLoadedComesWithThem) {
    // LoadTexts is left out on purpose, so the request is made while the string tables are still
    // missing.
    LoadSceneText(Scene(ONE_ADJECTIVE, ONE_NAME));
    game::RandomNameOperation name = RandomNameGenerator::Instance->GetRandomName();
    EXPECT_FALSE(Texts().IsInitialized());
    EXPECT_FALSE(name.IsDone());
    std::string arrived;
    // The callback writes to a local by reference, which works because the operation completes in
    // the Step below, while that local still exists.
    name.OnCompleted([&](const game::RandomNameOperation& done) { arrived = done.Result(); });
    Step(); // the tables load, the words resolve
    EXPECT_TRUE(Texts().IsInitialized());
    EXPECT_EQ(arrived, "Sneaky Pumpkin");
    // The field gets its name a frame later than the request made directly above.
    Step();
    EXPECT_EQ(Field(), "Sneaky Pumpkin");
}

TEST_F(RandomNameGeneratorTest, AWordFoundNowhereEmptiesTheFieldSoSubmitWaitsForATypedName) {
    LoadTexts();
    // The adjective exists and the noun does not. The field must not keep half a name or its old
    // text; it becomes empty, and the result panel submits nothing for an empty name.
    LoadSceneText(Scene(ONE_ADJECTIVE, Words("Names", {"name.nowhere"})));
    Step(2);
    EXPECT_EQ(Field(), "");
}

TEST_F(RandomNameGeneratorTest, AnEmptyListFailsTheRequestAndLeavesTheFieldAsItWas) {
    LoadTexts();
    LoadSceneText(Scene("[]", ONE_NAME));
    Step(2);
    EXPECT_EQ(Field(), "typed before");
    EXPECT_TRUE(engine::Log::Contains("adjectives"));
    game::RandomNameOperation name = RandomNameGenerator::Instance->GetRandomName();
    // Done without a Step: with no word to choose from, the request fails at once and does not
    // wait for the tables.
    EXPECT_TRUE(name.IsDone());
    EXPECT_FALSE(name.IsSuccess());
}

TEST_F(RandomNameGeneratorTest, ASecondGeneratorIsReportedAndTakesOver) {
    LoadTexts();
    // The extra object starts with the comma that Scene needs. Its adjective differs from the
    // first generator's, so the name in the field shows which of the two was asked.
    LoadSceneText(Scene(ONE_ADJECTIVE, ONE_NAME,
                        R"(,
      {"name": "Second", "components": [{"type": "RandomNameGenerator",
        "adjectives": )" + Words("Names", {"adjective.02"}) +
                            R"(, "names": )" + ONE_NAME + "}]}"));
    // Checked before any Step, so the report is made while the scene loads.
    EXPECT_TRUE(engine::Log::Contains("RandomNameGenerator already exists"));
    ASSERT_TRUE(RandomNameGenerator::Instance);
    EXPECT_EQ(&RandomNameGenerator::Instance->GetGameObject(), GetScene().Find("Second"));
    Step(2);
    EXPECT_EQ(Field(), "Spooky Pumpkin");
}

// The stage's lists: at least 20 words of each kind, different words in every language,
// and every name they make fits the leaderboards' 32 characters.
TEST_F(RandomNameGeneratorTest, TheStagesListsHoldTwentyWordsOfEachKindInEveryLanguage) {
    std::ifstream file(std::string(CANDY_SOURCE_ASSETS) + "/scenes/Stage.scene.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    nlohmann::json generator;
    // Looks only at the scene's top-level objects, not at their children. A generator moved below
    // another object would not be found, and the assertion after the loops would stop the test.
    for (const nlohmann::json& object : scene["objects"]) {
        for (const nlohmann::json& component :
             object.value("components", nlohmann::json::array())) {
            if (component["type"] == "RandomNameGenerator") {
                generator = component;
            }
        }
    }
    ASSERT_FALSE(generator.is_null());
    LoadTexts();
    for (const char* code : {"en", "ko", "ja"}) {
        SCOPED_TRACE(code);
        // Longest word per kind, with adjectives at 0 and names at 1; kind moves along with the
        // list loop.
        size_t longest[2] = {0, 0};
        int kind = 0;
        for (const char* list : {"adjectives", "names"}) {
            std::set<std::string> words;
            for (const nlohmann::json& word : generator[list]) {
                // Names the language in the request, so the selected language can stay as it is.
                engine::LocalizedStringOperation text = Texts().GetLocalizedStringAsync(
                    word["table"].get<std::string>(), word["key"].get<std::string>(), {code, ""});
                Step();
                ASSERT_TRUE(text.IsSuccess()) << word.dump();
                EXPECT_TRUE(Texts().HasOwnText(word["table"].get<std::string>(),
                                               word["key"].get<std::string>(), code));
                // A set keeps equal words once, so its size counts different words and not list
                // entries.
                words.insert(text.Result());
                // Counts code points, not bytes: a Korean syllable is one character here but three
                // bytes in UTF-8.
                longest[kind] = std::max(longest[kind], engine::DecodeUtf8(text.Result()).size());
            }
            EXPECT_GE(words.size(), 20u) << list << " (different words)";
            ++kind;
        }
        // The 1 is the space between the two words. Adding the longest of each kind covers every
        // pair without trying them all.
        EXPECT_LE(longest[0] + 1 + longest[1], 32u);
    }
}

} // namespace
