// Bot rounds on the street with all its twists: the first ten seeds each play a round to
// its end, report what the street did (its twists and its candy movers), and between them
// bring every kind of character (the pursuer too) out on the street.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<std::string> SPAWNED_KINDS = {
    "Torvane", "Elspar",  "Pellicor", "Tubrik",  "Kravo",   "Drumble", "Zarvin",
    "Lopsel",  "Yousei0", "Yousei1",  "Yousei2", "Plenth",  "Invola",  "Wextra",
    "Trevick", "Kedama",  "Pimbly",   "Quesk",   "Cadmire", "Plumkin", "Feyrick",
    "Hobbrin", "Obsel",   "Tizzard",  "Mossket", "Glimsa",  "Skellin"};

struct RoundRun {
    FILE* Pipe = nullptr;
    std::string Output;
    int ExitCode = -1;
};

// The kinds (their ids) of every character template the stage spawns at random.
std::set<int> StageKinds() {
    const std::filesystem::path scenes = std::filesystem::path(CANDY_SOURCE_ASSETS) / "scenes";
    const nlohmann::json stage =
        nlohmann::json::parse(std::ifstream(scenes / "Stage.scene.json"), nullptr, false);
    nlohmann::json templates = nlohmann::json::object();
    for (const auto& file : stage.value("templateFiles", nlohmann::json::array())) {
        const nlohmann::json part =
            nlohmann::json::parse(std::ifstream(scenes / file.get<std::string>()), nullptr, false);
        templates.update(part.value("templates", nlohmann::json::object()));
    }
    std::set<int> kinds;
    for (const auto& object : stage.value("objects", nlohmann::json::array())) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            for (const auto& entry : component.value("_npcTemplates", nlohmann::json::array())) {
                const nlohmann::json& root = templates[entry.value("template", "")];
                for (const auto& c : root.value("components", nlohmann::json::array())) {
                    if (c.contains("UniqueID")) {
                        kinds.insert(c["UniqueID"].get<int>());
                        break;
                    }
                }
            }
        }
    }
    return kinds;
}

struct RoundReport {
    int Seed = 0;
    nlohmann::json Report;
};

// Plays one bot round for each seed, all at once: each is its own program with its own
// save folder. Fails the test (and returns fewer reports) when a round does not end well.
std::vector<RoundReport> PlayBotRounds(int firstSeed, int lastSeed) {
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) /
                                       ("candy-twists-" + std::to_string(::getpid()));
    std::vector<RoundRun> runs;
    for (int seed = firstSeed; seed <= lastSeed; ++seed) {
        const std::string command = "XDG_DATA_HOME=" + (home / std::to_string(seed)).string() +
                                    " " + CANDY_EXECUTABLE + " --headless --autoplay --seed " +
                                    std::to_string(seed) + " --report json 2>/dev/null";
        runs.push_back({popen(command.c_str(), "r"), "", -1});
        EXPECT_NE(runs.back().Pipe, nullptr);
    }
    std::vector<RoundReport> reports;
    for (int seed = firstSeed; seed <= lastSeed; ++seed) {
        RoundRun& run = runs[seed - firstSeed];
        if (!run.Pipe) {
            continue;
        }
        std::array<char, 65536> buffer{};
        while (fgets(buffer.data(), buffer.size(), run.Pipe)) {
            run.Output += buffer.data();
        }
        run.ExitCode = WEXITSTATUS(pclose(run.Pipe));
        EXPECT_EQ(run.ExitCode, 0) << "seed " << seed << ": " << run.Output;
        nlohmann::json r = nlohmann::json::parse(run.Output, nullptr, false);
        EXPECT_TRUE(r.is_object()) << "seed " << seed << ": one report line, " << run.Output;
        if (run.ExitCode == 0 && r.is_object()) {
            reports.push_back({seed, std::move(r)});
        }
    }
    std::filesystem::remove_all(home);
    return reports;
}

TEST(TwistRoundsTest, TheFirstTenSeedsPlayToTheEndAndBringEveryKindOut) {
    const std::set<int> stageKinds = StageKinds();
    ASSERT_GE(stageKinds.size(), 26u);
    std::set<std::string> kinds;
    std::set<int> streetKinds;
    int pursuers = 0;
    int mice = 0;
    int eaten = 0;
    const auto reports = PlayBotRounds(1, 10);
    ASSERT_EQ(reports.size(), 10u);
    for (const auto& [seed, r] : reports) {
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
        for (const char* field : {"miceReleased", "candiesStolen", "candiesEaten", "websCaught"}) {
            ASSERT_TRUE(r.contains(field) && r[field].is_number_integer()) << field;
            EXPECT_GE(r[field].get<int>(), 0) << field;
        }
        EXPECT_GE(r["hobbrinSize"].get<int>(), 0);
        mice += r["miceReleased"].get<int>();
        eaten += r["candiesEaten"].get<int>();
        for (const int kind : r["streetKinds"].get<std::vector<int>>()) {
            streetKinds.insert(kind);
        }
    }
    for (const int kind : stageKinds) {
        EXPECT_TRUE(streetKinds.contains(kind)) << "kind " << kind << " never walked the street";
    }
    EXPECT_GT(mice, 0) << "the mouse thief was startled in some round";
    EXPECT_GT(eaten, 0) << "an eater ate in some round";
    // The pursuer comes only to a player holding 150 candies: how often the bot gets there
    // depends on its play, so further seeds are tried (a bounded number) until one does.
    for (int first = 11; pursuers == 0 && first <= 41; first += 10) {
        for (const auto& [seed, r] : PlayBotRounds(first, first + 9)) {
            if (r["pursuerAppearances"].get<int>() > 0) {
                pursuers += r["pursuerAppearances"].get<int>();
                for (const auto& [name, count] : r["spawnedKinds"].items()) {
                    kinds.insert(name);
                }
            }
        }
    }
    EXPECT_EQ(kinds, std::set<std::string>(SPAWNED_KINDS.begin(), SPAWNED_KINDS.end()));
    EXPECT_GE(pursuers, 1) << "a good round reaches 150 candies and meets the pursuer";
}

} // namespace
