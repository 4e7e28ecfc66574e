#include "game/GameModule.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/storage/UserPaths.h"
#include "game/platform/Services.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

class GameModuleTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        std::string pattern = std::filesystem::temp_directory_path() / "candy-module-XXXXXX";
        _folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        game::platform::Services::ShutDown();
        engine::UserPaths::SetDataDirOverride({});
        EngineFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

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

    std::filesystem::path _folder;
};

} // namespace

TEST_F(GameModuleTest, DataDirPointsPreferencesAndEmbeddedServicesAtAnotherFolder) {
    const std::filesystem::path dataDir = _folder / "made" / "for-this-run";
    std::string error;
    ASSERT_TRUE(Start({"--data-dir", dataDir.string()}, error)) << error;
    EXPECT_EQ(engine::UserPaths::DataDir(), dataDir);
    EXPECT_TRUE(std::filesystem::exists(dataDir / game::platform::EMBEDDED_STORE_FILE));
}

TEST_F(GameModuleTest, ADataDirThatIsAFileIsRefusedWithWhatToDo) {
    const std::filesystem::path file = _folder / "a-file";
    std::ofstream(file) << "x";
    std::string error;
    int exitCode = 0;
    EXPECT_FALSE(Start({"--data-dir", file.string()}, error, &exitCode));
    EXPECT_EQ(exitCode, engine::CommandLine::EXIT_USAGE);
    EXPECT_NE(error.find("--data-dir " + file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("give a folder you can write to"), std::string::npos) << error;
}

TEST_F(GameModuleTest, RecordingMakesFramesWaitForServiceResultsSoReplaysRepeat) {
    engine::MainThreadQueue::Instance().SetWaitForPendingWork(false);
    std::string error;
    ASSERT_TRUE(Start(
        {"--data-dir", _folder.string(), "--record", (_folder / "run.jsonl").string()}, error))
        << error;
    EXPECT_TRUE(engine::MainThreadQueue::Instance().WaitsForPendingWork());
}
