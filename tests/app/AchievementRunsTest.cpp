// Achievements across runs of the program itself: what the first run earns is saved with
// its data folder, is not earned again by the second, and shows cleared on the screen of a
// later start with that folder. And the title script that opens the screen.

#include "game/data/StageScreenFixture.h"

#include "engine/storage/PlayerPrefs.h"
#include "game/data/ArchievementDisplay.h"
#include "game/data/BackendManager.h"
#include "game/platform/Services.h"
#include "game/round/C.h"
#include "service/Backend.h"
#include "service/Clock.h"
#include "service/sqlite/SqliteStorage.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace data_test;

// What one run of the program left behind. ExitCode stays -1 when the process could not be
// started, so a check against 0 fails; Reports holds the output lines that parsed as JSON, Output
// every line as it came.
struct ProgramRun {
    int ExitCode = -1;
    std::vector<nlohmann::json> Reports;
    std::string Output;
};

// Gives each test an empty data folder that the child processes and this process use in turn, so
// whatever passes from one run to the next goes through its files.
class AchievementRunsTest : public StageScreenFixture {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders; a
        // leftover folder under the same id is emptied first.
        _folder = std::filesystem::path(::testing::TempDir()) /
                  ("candy-achievement-runs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        engine::PlayerPrefs::UseStore(_folder / "prefs.json");
        StageScreenFixture::SetUp();
    }
    void TearDown() override {
        StageScreenFixture::TearDown();
        // Services started on the folder and the preferences store both let go of it before it is
        // deleted.
        game::platform::Services::ShutDown();
        engine::PlayerPrefs::UseStore({});
        std::filesystem::remove_all(_folder);
    }

    // Runs the program to its end and blocks until then. The arguments go into a shell command
    // unquoted, so a space separates two of them; stderr is dropped and never reaches Output.
    ProgramRun Play(const std::string& arguments) {
        const std::string command = std::string(CANDY_EXECUTABLE) + " --headless --data-dir " +
                                    _folder.string() + " " + arguments + " 2>/dev/null";
        ProgramRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        std::array<char, 65536> buffer{};
        // A report has to fit on one line of at most 65535 characters, since each piece read is
        // parsed by itself.
        while (fgets(buffer.data(), buffer.size(), pipe)) {
            run.Output += buffer.data();
            // With exceptions turned off, a line that is not JSON comes back as discarded and is
            // kept in Output only.
            nlohmann::json line = nlohmann::json::parse(buffer.data(), nullptr, false);
            if (!line.is_discarded()) {
                run.Reports.push_back(line);
            }
        }
        // pclose waits for the child and returns a wait status, not the exit code: an exit with 2
        // arrives as 512 and is unpacked to 2 here.
        run.ExitCode = WEXITSTATUS(pclose(pipe));
        return run;
    }
    static std::set<std::string> Cleared(const ProgramRun& run) {
        std::set<std::string> cleared;
        for (const nlohmann::json& report : run.Reports) {
            for (const auto& name : report["achievementsCleared"]) {
                cleared.insert(name.get<std::string>());
            }
        }
        return cleared;
    }
    // Stores progress one short of the total for every counter a street event raises, so
    // the first run's play earns some of them whoever walks the street.
    void StoreAlmostEarned() {
        const std::string player = game::C::GetUniqueID(); // as the program will log in
        // Saved before any child starts, so that the child finds the same id in the folder's
        // preferences.
        ASSERT_TRUE(engine::PlayerPrefs::Save());
        auto storage = service::SqliteStorage::Open(_folder / "backend.sqlite3");
        ASSERT_TRUE(storage) << storage.GetError().Message;
        service::Backend backend(storage.Value(), std::make_shared<service::SystemClock>(),
                                 service::BackendSettings{"CandyAmbush"});
        auto login = backend.LoginWithCustomId({"CandyAmbush", player, true});
        ASSERT_TRUE(login) << login.GetError().Message;
        game::ArchievementMap records;
        for (A id : {A::FullNanoka, A::ShyKedama, A::EternallyCastrelNosferatu, A::Urameshiya,
                     A::BorrowedCandies, A::TinyLittleWorkers}) {
            // For a total of 10, 9 is stored, and a single further event completes it.
            records[id] = Record(id, false, game::ArchievementProgress::GetTotalProgress(id) - 1);
        }
        ASSERT_TRUE(backend.UpdatePlayerData(
            login.Value().SessionTicket,
            {{{"Archievement", game::WriteArchievementJson(records)}}, {}}));
    }

    std::filesystem::path _folder;
};

TEST_F(AchievementRunsTest, WhatOneRunEarnsTheNextFindsClearedAndShowsCleared) {
    StoreAlmostEarned();
    const ProgramRun first = Play("--autoplay --seed 7 --report json");
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    ASSERT_EQ(first.Reports.size(), 1u) << first.Output;
    EXPECT_TRUE(first.Reports[0]["achievementsSaved"].get<bool>());
    const std::set<std::string> earned = Cleared(first);
    // With nothing earned, the loops below would have nothing to compare and the test would pass
    // without proving anything.
    ASSERT_FALSE(earned.empty()) << "the round earned nothing: " << first.Output;

    // Same seed and arguments as before, so what differs is the progress saved in the folder. The
    // second run may clear others, but no name twice.
    const ProgramRun second = Play("--autoplay --seed 7 --report json");
    ASSERT_EQ(second.ExitCode, 0) << second.Output;
    ASSERT_EQ(second.Reports.size(), 1u) << second.Output;
    for (const std::string& name : Cleared(second)) {
        EXPECT_FALSE(earned.contains(name)) << name << " was cleared already by the first run";
    }
    EXPECT_TRUE(second.Reports[0]["achievementsSaved"].get<bool>());

    // A third start with the folder, here in this process: the screen shows them cleared.
    game::platform::ServiceConfig config;
    game::platform::Services::Start(config, _folder);
    game::BackendManager::UseClient(nullptr);
    WaitForTitle();
    // Waits at most 120 frames for the data and stops as soon as it is there; the assertion after
    // the loop catches a timeout.
    for (int i = 0; i < 120 && !game::DataManager::HasReceivedData(); ++i) {
        Frame();
    }
    ASSERT_TRUE(game::DataManager::HasReceivedData());
    Click(OPEN);
    ASSERT_TRUE(IsOpen());
    std::set<std::string> shown;
    for (const engine::Transform* child : Object(LIST).GetTransform().Children()) {
        const auto* row = child->GetGameObject().GetComponent<game::ArchievementDisplay>();
        for (const engine::Transform* part : child->Children()) {
            // A row counts as cleared when its direct child "Medal" is active.
            if (part->GetGameObject().Name == "Medal" && part->GetGameObject().ActiveSelf()) {
                shown.insert(std::string(game::ArchievementInfo::NameOf(row->Entry())));
            }
        }
    }
    // Only the first run's names are required; the screen may show more, such as those the second
    // run cleared.
    for (const std::string& name : earned) {
        EXPECT_TRUE(shown.contains(name)) << name << " is not shown cleared";
    }
}

TEST_F(AchievementRunsTest, ATitleScriptOpensTheScreenAndTheRoundWaitsUntilItCloses) {
    const auto script = _folder / "title.txt";
    // The temporary stream closes at the end of the statement, so the script is completely on disk
    // before the program reads it.
    std::ofstream(script) << "1.0 click Archievements Button\n";
    // The screen is never closed here, so the frame limit ends the run: exit code 0, but no round
    // reported.
    const ProgramRun held =
        Play("--seed 3 --report json --frames 400 --title-script " + script.string());
    EXPECT_EQ(held.ExitCode, 0) << held.Output;
    EXPECT_TRUE(held.Reports.empty()) << "start lies under the screen: " << held.Output;

    // Opening the file again replaces the first script. Without a frame limit this run must finish
    // by itself, as Play waits for it.
    std::ofstream(script) << "1.0 click Archievements Button\n1.5 key Escape\n";
    const ProgramRun closed = Play("--seed 3 --report json --title-script " + script.string());
    EXPECT_EQ(closed.ExitCode, 0) << closed.Output;
    EXPECT_EQ(closed.Reports.size(), 1u) << "closed, the round starts: " << closed.Output;

    const ProgramRun missing = Play("--title-script " + (_folder / "none.txt").string());
    EXPECT_NE(missing.ExitCode, 0);
}

} // namespace
