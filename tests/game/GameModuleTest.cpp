/*
 * Runs the game's start hook with command-line arguments and checks what it leaves behind: the
 * data folder, the embedded store, the error for a bad folder and the frame-waiting mode. The
 * start changes process-wide state, so the fixture ends the services and clears the folder
 * override after each test.
 */
#include "game/GameModule.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/storage/UserPaths.h"
#include "game/platform/Services.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

class GameModuleTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
    }
    // The services end first, while their data folder is still set. The temporary folder is a
    // member, so it is removed only after this has run.
    void TearDown() override {
        game::platform::Services::ShutDown();
        engine::UserPaths::SetDataDirOverride({});
        EngineFixture::TearDown();
    }

    // Copies the message out whether or not the start succeeded, so a caller can print it with a
    // failed check.
    bool Start(std::vector<std::string> extra, std::string& error, int* exitCode = nullptr) {
        engine::CommandLine options;
        options.Extra = std::move(extra);
        engine::RunError failure;
        const bool started = game::Hooks().OnStart(Eng(), options, failure);
        error = failure.Message;
        if (exitCode) {
            *exitCode = failure.ExitCode;
        }
        return started;
    }

    testing_support::TempFolder _folder{"candy-module"};
};

} // namespace

TEST_F(GameModuleTest, DataDirPointsPreferencesAndEmbeddedServicesAtAnotherFolder) {
    // Neither level is created here, so the start has to make both.
    const std::filesystem::path dataDir = _folder / "made" / "for-this-run";
    std::string error;
    ASSERT_TRUE(Start({"--data-dir", dataDir.string()}, error)) << error;
    EXPECT_EQ(engine::UserPaths::DataDir(), dataDir);
    // The game makes its store on the services' thread: ending the services waits for it.
    game::platform::Services::ShutDown();
    EXPECT_TRUE(std::filesystem::exists(dataDir / game::platform::EMBEDDED_STORE_FILE));
}

TEST_F(GameModuleTest, ADataDirThatIsAFileIsRefusedWithWhatToDo) {
    const std::filesystem::path file = _folder / "a-file";
    std::ofstream(file) << "x";
    std::string error;
    // Starts at 0 so that only the start itself can supply the usage code.
    int exitCode = 0;
    EXPECT_FALSE(Start({"--data-dir", file.string()}, error, &exitCode));
    EXPECT_EQ(exitCode, engine::CommandLine::EXIT_USAGE);
    EXPECT_NE(error.find("--data-dir " + file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("give a folder you can write to"), std::string::npos) << error;
}

TEST_F(GameModuleTest, RecordingMakesFramesWaitForServiceResultsSoReplaysRepeat) {
    // Switched off first, so finding it on afterwards proves that the start did it.
    engine::MainThreadQueue::Instance().SetWaitForPendingWork(false);
    std::string error;
    ASSERT_TRUE(
        Start({"--data-dir", _folder.Path().string(), "--record", (_folder / "run.jsonl").string()},
              error))
        << error;
    EXPECT_TRUE(engine::MainThreadQueue::Instance().WaitsForPendingWork());
}
