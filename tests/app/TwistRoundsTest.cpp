// Bot rounds on the street with all its twists: the first ten seeds each play a round to
// its end, report what the street did, and between them bring every kind of character
// (the pursuer too) out on the street.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<std::string> SPAWNED_KINDS = {
    "Torvane", "Elspar",  "Pellicor", "Tubrik",  "Kravo",   "Drumble", "Zarvin",
    "Lopsel",  "Yousei0", "Yousei1",  "Yousei2", "Plenth",  "Invola",  "Wextra",
    "Trevick", "Kedama",  "Pimbly",   "Quesk",   "Cadmire", "Plumkin", "Feyrick"};

struct RoundRun {
    FILE* Pipe = nullptr;
    std::string Output;
    int ExitCode = -1;
};

TEST(TwistRoundsTest, TheFirstTenSeedsPlayToTheEndAndBringEveryKindOut) {
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) /
                                       ("candy-twists-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    // All ten at once: each is its own program with its own save folder.
    std::vector<RoundRun> runs(10);
    for (int seed = 1; seed <= 10; ++seed) {
        const std::string command = "XDG_DATA_HOME=" + (home / std::to_string(seed)).string() +
                                    " " + CANDY_EXECUTABLE + " --headless --autoplay --seed " +
                                    std::to_string(seed) + " --report json 2>/dev/null";
        runs[seed - 1].Pipe = popen(command.c_str(), "r");
        ASSERT_NE(runs[seed - 1].Pipe, nullptr);
    }
    std::set<std::string> kinds;
    int pursuers = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        RoundRun& run = runs[seed - 1];
        std::array<char, 65536> buffer{};
        while (fgets(buffer.data(), buffer.size(), run.Pipe)) {
            run.Output += buffer.data();
        }
        run.ExitCode = WEXITSTATUS(pclose(run.Pipe));
        ASSERT_EQ(run.ExitCode, 0) << "seed " << seed << ": " << run.Output;
        const nlohmann::json r = nlohmann::json::parse(run.Output, nullptr, false);
        ASSERT_TRUE(r.is_object()) << "seed " << seed << ": one report line, " << run.Output;
        for (const char* field :
             {"timeStops", "reversals", "cannonShots", "exterminations", "pursuerAppearances"}) {
            ASSERT_TRUE(r.contains(field) && r[field].is_number_integer()) << field;
            EXPECT_GE(r[field].get<int>(), 0) << field;
        }
        EXPECT_LE(r["exterminations"].get<int>(), r["cannonShots"].get<int>())
            << "only the cannon removes characters";
        EXPECT_NEAR(r["roundGameSeconds"].get<double>(), 180.0 + 5.0 * r["timeStops"].get<int>(),
                    0.1)
            << "seed " << seed;
        for (const auto& [name, count] : r["spawnedKinds"].items()) {
            EXPECT_GT(count.get<int>(), 0) << name;
            kinds.insert(name);
        }
        pursuers += r["pursuerAppearances"].get<int>();
    }
    std::filesystem::remove_all(home);
    EXPECT_EQ(kinds, std::set<std::string>(SPAWNED_KINDS.begin(), SPAWNED_KINDS.end()));
    EXPECT_GE(pursuers, 1) << "a good round reaches 150 candies and meets the pursuer";
}

} // namespace
