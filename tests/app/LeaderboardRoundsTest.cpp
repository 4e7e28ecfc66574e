// Headless rounds that type a name and submit their scores fill the embedded board; the
// leaderboard browser then shows those entries in rank order.

#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiResources.h"
#include "game/leaderboard/LeaderboardEntryDisplay.h"
#include "game/leaderboard/LeaderboardManager.h"
#include "game/platform/ServiceConfig.h"
#include "game/platform/Services.h"
#include "service/Log.h"
#include "tests/game/leaderboard/BrowserScene.h"
#include "tests/game/settings/SettingsFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Plays rounds in a child process that stores its scores in a data folder, then opens that folder
// with the services of the test's own process and reads the rows the leaderboard browser builds.
// The folder is the link between the two halves, so Program must have returned before
// OpenBrowserOn starts the services on it. The child's JSON reports supply the scores and ranks
// against which the rows are checked. The refusal test uses just the first half, the exit code and
// the output.
struct ProgramRun {
    int ExitCode = -1;
    std::vector<nlohmann::json> Reports;
    std::string Output;
};

ProgramRun Program(const std::string& arguments) {
    const std::string command = std::string(CANDY_EXECUTABLE) + " " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 65536> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) {
        run.Output += buffer.data();
        // With exceptions turned off, a line that is not JSON gives a discarded value instead of
        // throwing. Asking for an object drops those lines and also bare values: a log line
        // reading "42" is valid JSON but no report. A report must fit into the buffer, since a
        // split line would not parse.
        nlohmann::json line = nlohmann::json::parse(buffer.data(), nullptr, false);
        if (line.is_object()) {
            run.Reports.push_back(line);
        }
    }
    run.ExitCode = WEXITSTATUS(pclose(pipe));
    return run;
}

class LeaderboardRoundsTest : public settings_test::SettingsFixture {
protected:
    // The base fixture is set up first because the rest builds on its engine. The components are
    // registered before a test loads the browser scene, whose text refers to them.
    void SetUp() override {
        SettingsFixture::SetUp();
        _data = std::filesystem::path(::testing::TempDir()) /
                ("candy-board-rounds-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_data);
        game::RegisterLeaderboardComponents();
        service::SetLogSink([](service::LogLevel, std::string_view) {});
    }
    void TearDown() override {
        Eng().SetScene(std::make_unique<engine::Scene>("Closing")); // textures before device
        // OpenBrowserOn took this device from the render system, so the pointer is cleared before
        // the base fixture is torn down. The data folder goes last, after the services that were
        // started on it have shut down.
        engine::UiResources::SetDevice(nullptr);
        SettingsFixture::TearDown();
        game::platform::Services::ShutDown();
        service::SetLogSink(nullptr);
        std::filesystem::remove_all(_data);
    }

    // The browser of the stage, reading the boards the program wrote in the data folder.
    void OpenBrowserOn(const std::filesystem::path& dataDir) {
        auto config = game::platform::LoadServiceConfig(
            std::string(CANDY_SOURCE_ASSETS) + "/services/services.json", "/nonexistent");
        ASSERT_TRUE(config.Errors.empty());
        // Must be the folder the program was given as --data-dir, otherwise the browser would open
        // on other boards.
        game::platform::Services::Start(config.Config, dataDir);
        // A fixed screen of 1920 by 1080 makes the layout independent of the machine, and the
        // recording device takes the place of a real window.
        auto& render = Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        render.SetDrawing(false);
        engine::UiResources::SetDevice(&render.Device());
        LoadTexts();
        LoadSceneText(leaderboard_test::BrowserSceneText());
        GetScene()
            .Find("Canvas/Leaderboard Panel")
            ->GetComponent<game::LeaderboardManager>()
            ->Open();
        Step(3); // starts, asks, the answer comes
    }
    // Rows come in the order of the list's children, which is the order the rank checks rely on.
    // Objects already marked for destruction can still hang in the list and are left out, so that
    // replaced rows are not counted. The pointers belong to the scene and should not be kept
    // across further steps.
    std::vector<engine::GameObject*> Rows() {
        std::vector<engine::GameObject*> rows;
        for (engine::Transform* child :
             GetScene().Find("Canvas/Leaderboard Panel/Window/List")->GetTransform().Children()) {
            if (!child->GetGameObject().IsDestroying()) {
                rows.push_back(&child->GetGameObject());
            }
        }
        return rows;
    }
    // The row must have a child of this name that carries a UIText.
    static std::string Column(engine::GameObject* row, const char* name) {
        return row->GetTransform().Find(name)->GetGameObject().GetComponent<engine::UIText>()->Text;
    }

    std::filesystem::path _data;
    engine::RecordingRenderDevice _device;
};

TEST_F(LeaderboardRoundsTest, ThreeSubmittedRoundsFillTheBoardAndTheBrowserShowsThemInRankOrder) {
    // The quotes around the name are for the shell, which would otherwise split it at the space.
    const ProgramRun run = Program("--headless --autoplay --rounds 3 --seed 21 --report json "
                                   "--submit-name \"Night Owl\" --data-dir " +
                                   _data.string());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Reports.size(), 3u) << run.Output;
    std::vector<int> scores;
    for (size_t round = 0; round < run.Reports.size(); ++round) {
        const nlohmann::json& report = run.Reports[round];
        const int score = report["collectedCandyCount"].get<int>();
        // A second upload is expected once hobbrinSize is above 130: 130 gives one upload, 131
        // gives two. The checks below look at the first one, the candy board.
        ASSERT_EQ(report["uploads"].size(), report["hobbrinSize"].get<int>() > 130 ? 2u : 1u)
            << report.dump();
        const nlohmann::json& upload = report["uploads"][0];
        EXPECT_EQ(upload["board"], "CollectedCandyLB_Mobile");
        // Its rank among the rounds so far: one more than those that scored higher.
        const int higher = static_cast<int>(
            std::count_if(scores.begin(), scores.end(), [&](int s) { return s > score; }));
        // The current score is added after this check, so the list holds earlier rounds alone.
        // With 30 and 45 stored, a score of 40 has one above it and must rank 2. An equal score
        // does not count as higher, so ties share a rank.
        EXPECT_EQ(upload["rank"], higher + 1) << "round " << round + 1;
        scores.push_back(score);
    }

    OpenBrowserOn(_data);
    const std::vector<engine::GameObject*> rows = Rows();
    ASSERT_EQ(rows.size(), 3u) << "one entry per round: each success took a new identity";
    // Sorting from highest to lowest lines up scores[i] with row i. The order of the rounds is
    // lost here, which is why the ranks were checked before.
    std::sort(scores.begin(), scores.end(), std::greater<>());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Column(rows[i], "Name"), "Night Owl");
        EXPECT_EQ(Column(rows[i], "Score"), std::to_string(scores[i]));
        EXPECT_EQ(rows[i]->GetComponent<engine::UIImage>()->Tint,
                  game::LeaderboardEntryDisplay::MINE_COLOR)
            << "this device's entries";
    }
    EXPECT_EQ(Column(rows[0], "Rank"), "1st");
}

TEST_F(LeaderboardRoundsTest, BadNamesAndCombinationsAreRefusedClearly) {
    // Thirty-three letters are one more than the limit. In the third case the shell runs printf,
    // which puts a real tab into the name. The replay file does not exist, yet the expected text
    // is about the combination of options, so that check must come before the file is opened.
    const struct {
        std::string Arguments;
        std::string Expected;
    } cases[] = {
        {"--headless --submit-name \"\"", "--submit-name needs a name of 1 to 32 characters"},
        {"--headless --submit-name " + std::string(33, 'x'), "at most 32"},
        {"--headless --submit-name \"$(printf 'Night\\tOwl')\"", "control"},
        {"--headless --scene Showcase --frames 1 --submit-name Owl", "play rounds of the Stage"},
        {"--headless --replay /nonexistent.jsonl --submit-name Owl", "--replay plays a recording"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Program(c.Arguments + " --data-dir " + _data.string());
        EXPECT_EQ(run.ExitCode, 2) << c.Arguments << "\n" << run.Output; // a bad command line
        EXPECT_NE(run.Output.find(c.Expected), std::string::npos) << c.Arguments << "\n"
                                                                  << run.Output;
    }
}

} // namespace
