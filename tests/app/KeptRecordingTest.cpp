// A bot round recorded once and kept: replaying it must give the very report it gave when it
// was recorded, byte for byte. Speed work, refactoring and new engine features must leave
// every round as it was; only a deliberate change of the game's rules re-records it (and the
// commit that does says so).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(KeptRecordingTest, TheKeptBotRoundReplaysToItsReportByteForByte) {
    const std::filesystem::path data = std::filesystem::path(CANDY_TEST_DATA) / "recordings";
    const std::string expected = ReadFile(data / "bot-round-seed1.report.json");
    ASSERT_FALSE(expected.empty());

    // The round was recorded from empty saves: no stored high score.
    const std::filesystem::path saves =
        std::filesystem::path(::testing::TempDir()) / ("candy-kept-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saves);
    const std::string command = "XDG_DATA_HOME=" + saves.string() +
                                "/data XDG_CONFIG_HOME=" + saves.string() + "/config " +
                                CANDY_EXECUTABLE + " --headless --report json --replay " +
                                (data / "bot-round-seed1.jsonl").string() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 65536> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), read);
    }
    const int exitCode = WEXITSTATUS(pclose(pipe));
    std::filesystem::remove_all(saves);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(output, expected);
}

} // namespace
