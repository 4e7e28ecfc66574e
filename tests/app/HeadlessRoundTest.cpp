// Plays whole rounds headless through the program itself and checks their reports.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Session {
    int ExitCode = -1;
    std::vector<nlohmann::json> Reports;
    std::string Output;
};

class HeadlessRoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        _home = std::filesystem::path(::testing::TempDir()) /
                ("candy-headless-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_home);
        std::filesystem::create_directories(_home);
    }
    void TearDown() override { std::filesystem::remove_all(_home); }

    std::string WriteScript(const std::string& text) {
        const auto path = _home / "round.txt";
        std::ofstream(path) << text;
        return path.string();
    }

    Session Play(const std::string& arguments) {
        const std::string command = "XDG_DATA_HOME=" + _home.string() + " " + CANDY_EXECUTABLE +
                                    " --headless --report json " + arguments + " 2>/dev/null";
        Session run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        std::array<char, 65536> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) {
            run.Output += buffer.data();
            nlohmann::json line = nlohmann::json::parse(buffer.data(), nullptr, false);
            if (!line.is_discarded()) {
                run.Reports.push_back(line);
            }
        }
        run.ExitCode = WEXITSTATUS(pclose(pipe));
        return run;
    }

    std::filesystem::path _home;
};

TEST_F(HeadlessRoundTest, AScriptedRoundReportsItsCountdownTicksAndScore) {
    const std::string script = WriteScript("0 stick 1\n"
                                           "2 stick -0.7\n"
                                           "3 press Surprise\n"
                                           "5 hold Interact 0.5\n"
                                           "8 key P\n"
                                           "10 key P\n"
                                           "12 stick 0\n");
    const Session run = Play("--seed 11 --script " + script);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Reports.size(), 1u) << run.Output;
    const nlohmann::json& r = run.Reports[0];
    EXPECT_EQ(r["seed"], 11);
    EXPECT_EQ(r["round"], 1);
    // The street has characters now: what the player gains or loses depends on who passes,
    // but the best round so far is this one.
    EXPECT_GT(r["collectedCandyCount"].get<int>(), 0);
    EXPECT_EQ(r["highScore"], r["collectedCandyCount"]);
    EXPECT_EQ(r["clockTicks"], 12);
    EXPECT_NEAR(r["roundGameSeconds"].get<double>(), 180.0, 0.05)
        << "the pause does not count: game time stood still";
    const auto& texts = r["countdownTexts"];
    ASSERT_EQ(texts.size(), 180u);
    EXPECT_EQ(texts.front(), "03:00");
    EXPECT_EQ(texts[115], "01:05");
    EXPECT_EQ(texts.back(), "00:01");
}

TEST_F(HeadlessRoundTest, TheSameSeedAndScriptRepeatExactlyAndRoundsFollowEachOther) {
    const std::string script = WriteScript("0 stick 1\n1 press Surprise\n");
    const Session first = Play("--seed 4 --rounds 2 --script " + script);
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    ASSERT_EQ(first.Reports.size(), 2u) << first.Output;
    EXPECT_EQ(first.Reports[1]["round"], 2);
    EXPECT_EQ(first.Reports[1]["countdownTexts"].front(), "03:00");
    // Each round records the kinds that walked its street, also those the round before met:
    // at least every kind it sent out.
    for (const auto& report : first.Reports) {
        ASSERT_FALSE(report["spawnedKinds"].empty());
        EXPECT_GE(report["streetKinds"].size(), report["spawnedKinds"].size())
            << "round " << report["round"];
    }

    std::filesystem::remove_all(_home / "candy-ambush"); // the same start: no stored high score
    const Session second = Play("--seed 4 --rounds 2 --script " + script);
    EXPECT_EQ(first.Output, second.Output);
}

TEST_F(HeadlessRoundTest, ArrowsSpaceTabAndReturnStayOnTheStreetWhilePPausesAndResumes) {
    // Right and Space are walking and shouting: they must not focus and press the pause
    // button, and for a player on the keyboard the on-screen buttons are put away, so Tab
    // and Return find nothing to press either. P pauses and P resumes. Had anything else
    // paused the round, the two Ps would leave it paused: it could not end within the
    // frame budget and no report would come.
    const std::string script = WriteScript("0 stick 1\n"
                                           "3 key Right\n"
                                           "3.2 key Space\n"
                                           "4 key Tab\n"
                                           "4.2 key Return\n"
                                           "6 key P\n"
                                           "8 key P\n");
    const Session run = Play("--seed 11 --frames 11500 --script " + script);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Reports.size(), 1u) << "the round was left paused";
    EXPECT_NEAR(run.Reports[0]["roundGameSeconds"].get<double>(), 180.0, 0.05);
}

TEST_F(HeadlessRoundTest, BadOptionsAreRefusedClearly) {
    const struct {
        std::string Arguments;
        std::string Expected;
    } cases[] = {
        {"--rounds 0", "--rounds needs a whole number"},
        {"--report xml", "--report knows only 'json'"},
        {"--script /nonexistent/round.txt", "no such file"},
    };
    for (const auto& c : cases) {
        const std::string command = "XDG_DATA_HOME=" + _home.string() + " " + CANDY_EXECUTABLE +
                                    " --headless " + c.Arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 4096> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) {
            output += buffer.data();
        }
        EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 2) << c.Arguments << ": a bad command line";
        EXPECT_NE(output.find(c.Expected), std::string::npos) << output;
    }
}

} // namespace
