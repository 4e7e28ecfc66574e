/*
 * Drives the process-wide log through its static functions and observes it from three sides: the
 * capture list, a sink that appends each message to a string, and an error file in a scratch
 * folder. The fixture installs the sink before each test and puts the shared log state back
 * afterwards, since a switch, file or capture left behind would reach the next test. Failures are
 * expected to get through even while the log is switched off.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using engine::Log;

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test runs going on at the same time apart;
        // anything an earlier run left under the same id is deleted first.
        _folder = std::filesystem::path(::testing::TempDir()) /
                  ("candy-log-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        // The sink captures this fixture, so TearDown must unset it before the fixture is gone.
        Log::SetSink([this](const engine::LogEntry& e) { _sunk += e.Message + "\n"; });
    }
    void TearDown() override {
        Log::SetEnabled(true);
        Log::SetErrorFile({});
        Log::StopCapture();
        Log::SetSink(nullptr);
        std::filesystem::remove_all(_folder);
    }

    std::filesystem::path _folder;
    std::string _sunk;
};

} // namespace

TEST_F(LogTest, TheSwitchSilencesNoticesButNeverFailures) {
    Log::StartCapture();
    Log::Info("first");
    Log::Error("second");
    Log::SetEnabled(false);
    Log::Info("hidden notice");
    Log::Error("hidden error");
    Log::Failure("a failed save");
    Log::SetEnabled(true);
    Log::StopCapture();

    // Five messages were logged during the capture, but the notice and the error sent while the
    // log was off are missing: "first", "second" and the failure remain.
    ASSERT_EQ(Log::Captured().size(), 3u);
    EXPECT_EQ(Log::Captured()[0].Message, "first");
    EXPECT_EQ(Log::Captured()[1].Level, engine::LogLevel::Error);
    EXPECT_EQ(Log::Captured()[2].Level, engine::LogLevel::Failure);
    EXPECT_FALSE(Log::Contains("hidden"));
    EXPECT_NE(_sunk.find("a failed save"), std::string::npos) << "failures reach the sink";
}

TEST_F(LogTest, FailuresAreKeptInTheErrorFileWithTheirTime) {
    const auto file = _folder / "errors.log";
    Log::SetErrorFile(file);
    Log::Info("a notice");
    Log::Error("a diagnostic");
    EXPECT_FALSE(std::filesystem::exists(file)) << "a clean run leaves no file";
    Log::SetEnabled(false);
    Log::Failure("cannot save: disk full");
    Log::Failure("second failure");
    const std::string text = ReadAll(file);
    // The Z directly before the message is the end of the time stamp, so this checks stamp,
    // separator and line end in one search.
    EXPECT_NE(text.find("Z cannot save: disk full\n"), std::string::npos) << text;
    EXPECT_NE(text.find("second failure"), std::string::npos);
    EXPECT_EQ(text.find("a notice"), std::string::npos) << "notices stay out of the file";
    EXPECT_EQ(text.find("a diagnostic"), std::string::npos);
}

TEST_F(LogTest, ALargeErrorFileIsMovedAsideAndAnUnwritableOneIsReportedOnce) {
    const auto file = _folder / "errors.log";
    // One byte over the limit, filled with a letter that "fresh" lacks, so any x found later would
    // be old content.
    std::ofstream(file) << std::string(Log::MAX_ERROR_FILE_BYTES + 1, 'x');
    Log::SetErrorFile(file);
    Log::Failure("fresh");
    EXPECT_EQ(ReadAll(file).find('x'), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(_folder / "errors.log.old"));

    // The parent folder does not exist, so both failures below meet a file that cannot be opened.
    Log::SetErrorFile(_folder / "no-such-folder" / "errors.log");
    Log::Failure("one");
    Log::Failure("two");
    size_t reports = 0;
    for (size_t at = _sunk.find("cannot write the error log"); at != std::string::npos;
         at = _sunk.find("cannot write the error log", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 1u) << _sunk;
    EXPECT_NE(_sunk.find("two"), std::string::npos) << "failures still reach the sink";
}
