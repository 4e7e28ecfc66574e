#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::Log;

TEST(Log, CaptureKeepsLinesAndTheSwitchSilencesThem) {
    Log::SetSink([](const engine::LogEntry&) {});
    Log::StartCapture();
    Log::Info("first");
    Log::SetEnabled(false);
    Log::Error("hidden");
    Log::DataError("damaged table");
    Log::SetEnabled(true);
    Log::Error("second");
    Log::StopCapture();
    Log::SetSink(nullptr);

    ASSERT_EQ(Log::Captured().size(), 3u);
    EXPECT_EQ(Log::Captured()[0].Message, "first");
    EXPECT_EQ(Log::Captured()[1].Message, "damaged table") << "data errors pass the switch";
    EXPECT_EQ(Log::Captured()[2].Level, engine::LogLevel::Error);
    EXPECT_FALSE(Log::Contains("hidden"));
}
