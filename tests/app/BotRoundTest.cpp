// The built-in bot plays whole rounds through the program; recordings of them replay to
// the same reports, and damaged recordings are refused with their file and line.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    int ExitCode = -1;
    std::string Output;
    std::vector<std::string> ReportLines;
};

class BotRoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        _home = std::filesystem::path(::testing::TempDir()) /
                ("candy-bot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_home);
        std::filesystem::create_directories(_home);
    }
    void TearDown() override { std::filesystem::remove_all(_home); }

    // Each run starts from an empty save folder, so high scores do not carry over.
    Outcome Play(const std::string& arguments, bool bWithErrors = false) {
        const std::filesystem::path saves = _home / ("saves-" + std::to_string(++_runs));
        const std::string command = "XDG_DATA_HOME=" + saves.string() + " " + CANDY_EXECUTABLE +
                                    " --headless " + arguments +
                                    (bWithErrors ? " 2>&1" : " 2>/dev/null");
        Outcome run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        std::array<char, 65536> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) {
            const std::string line = buffer.data();
            run.Output += line;
            if (!line.empty() && line[0] == '{') {
                run.ReportLines.push_back(line);
            }
        }
        run.ExitCode = WEXITSTATUS(pclose(pipe));
        return run;
    }

    std::string PathOf(const std::string& name) const { return (_home / name).string(); }

    std::filesystem::path _home;
    int _runs = 0;
};

TEST_F(BotRoundTest, ABotRoundWithASeedEndsAndReports) {
    const Outcome run = Play("--autoplay --seed 21 --report json");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.ReportLines.size(), 1u) << run.Output;
    const nlohmann::json r = nlohmann::json::parse(run.ReportLines[0]);
    EXPECT_EQ(r["seed"], 21);
    // A decent player on a street that fills by itself: it surprises characters, keeps
    // clear of the attacker's lunge and ends above the 20 candies a round starts with.
    EXPECT_GE(r["surpriseCount"].get<int>(), 10);
    EXPECT_GT(r["collectedCandyCount"].get<int>(), 20);
    // Each stop of the clock (five seconds, never two at once) lengthens the round.
    EXPECT_NEAR(r["roundGameSeconds"].get<double>(), 180.0 + 5.0 * r["timeStops"].get<int>(), 0.1);
    EXPECT_EQ(Play("--autoplay --seed 21 --report json").ReportLines, run.ReportLines)
        << "a seed repeats the bot's round";
}

// Every kind the stage can send, by id: each template the stage manager picks from, found
// in the scene's template files.
TEST_F(BotRoundTest, ARecordedBotSessionReplaysToTheSameReports) {
    const std::string tape = PathOf("bot.jsonl");
    const Outcome recorded = Play("--autoplay --seed 9 --rounds 2 --report json --record " + tape);
    ASSERT_EQ(recorded.ExitCode, 0) << recorded.Output;
    ASSERT_EQ(recorded.ReportLines.size(), 2u) << recorded.Output;

    const Outcome replayed = Play("--report json --replay " + tape);
    ASSERT_EQ(replayed.ExitCode, 0) << replayed.Output;
    EXPECT_EQ(replayed.ReportLines, recorded.ReportLines) << "byte for byte";
}

TEST_F(BotRoundTest, DamagedOrMissingRecordingsStopWithTheirFileAndLine) {
    const std::string tape = PathOf("cut.jsonl");
    ASSERT_EQ(Play("--autoplay --seed 3 --frames 120 --record " + tape).ExitCode, 0);
    std::stringstream text;
    text << std::ifstream(tape).rdbuf();
    std::string lines = text.str();
    const std::string whole = lines;
    const size_t third = lines.find('\n', lines.find('\n', lines.find('\n') + 1) + 1);
    lines.insert(third + 1, "{\"seconds\":0.016,\"input\":{\"joystick\"\n");
    std::ofstream(tape, std::ios::trunc) << lines;

    const Outcome damaged = Play("--replay " + tape, true);
    EXPECT_EQ(damaged.ExitCode, 1);
    EXPECT_NE(damaged.Output.find(tape + ":4: not valid JSON"), std::string::npos)
        << damaged.Output;

    // Cut at a line boundary (the end record lost): refused as truncated, not replayed.
    const std::string cut = PathOf("cut-at-line.jsonl");
    std::ofstream(cut, std::ios::trunc) << whole.substr(0, whole.rfind('\n', whole.size() - 2) + 1);
    const Outcome truncated = Play("--replay " + cut, true);
    EXPECT_EQ(truncated.ExitCode, 1);
    EXPECT_NE(truncated.Output.find(cut + ":122: the recording is truncated"), std::string::npos)
        << truncated.Output;

    const Outcome missing = Play("--replay " + PathOf("none.jsonl"), true);
    EXPECT_EQ(missing.ExitCode, 2) << "a file named on the command line that is not there";
    EXPECT_NE(missing.Output.find("none.jsonl: cannot open"), std::string::npos) << missing.Output;

    const Outcome mixed = Play("--autoplay --replay " + tape, true);
    EXPECT_EQ(mixed.ExitCode, 2) << "a replay takes no bot";
    EXPECT_NE(mixed.Output.find("it takes no --autoplay\n"), std::string::npos) << mixed.Output;
}

} // namespace
