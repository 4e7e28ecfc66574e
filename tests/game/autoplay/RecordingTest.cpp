// Recordings read back exactly what was written, and damaged ones are refused with the
// file and line at fault.

#include "game/autoplay/Recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using game::ParseRecording;
using game::Recording;

// Values that a careless round trip would change: a seed above 2147483647, the largest signed
// 32-bit integer, a float with no exact binary form, and times that need all their digits.
Recording Sample() {
    Recording r;
    r.Seed = 4000000000u;
    engine::InputFrame a;
    a.JoystickValue = 0.7f;
    a.IsJoystickActive = true;
    a.Events.push_back(engine::InputEvent::KeyDown(SDL_SCANCODE_SPACE));
    engine::InputFrame b;
    b.Events.push_back(engine::InputEvent::KeyUp(SDL_SCANCODE_SPACE));
    r.Frames.push_back({1.0 / 60.0, a});
    // Adding 1e-17 moves the double to its next neighbour, about 6.9e-18 higher. Text with too few
    // digits would read back as the value without it.
    r.Frames.push_back({0.033333333333333333 + 1e-17, b});
    // A frame without any input must survive as well.
    r.Frames.push_back({0.1234567890123456789, {}});
    return r;
}

// The frame lines alone, without header or end record, so that a case below can build a recording
// that stops at a line boundary.
std::string Frames(const Recording& r) {
    std::string text;
    for (const Recording::Frame& f : r.Frames) {
        text += Recording::FrameLine(f) + "\n";
    }
    return text;
}

std::string Text(const Recording& r) {
    return Recording::HeaderLine(r.Seed) + "\n" + Frames(r) + Recording::EndLine(r.Frames.size()) +
           "\n";
}

// The process id in the name keeps test processes running at the same time from using each other's
// files.
std::string TempPath(const std::string& name) {
    return (std::filesystem::path(::testing::TempDir()) / (std::to_string(::getpid()) + "-" + name))
        .string();
}

TEST(RecordingTest, ReadsBackBitForBit) {
    const Recording written = Sample();
    const game::RecordingResult read = ParseRecording(Text(written), "r.jsonl");
    // Has to stop the test on failure, because Value is dereferenced next.
    ASSERT_TRUE(read.IsOk()) << read.Error;
    EXPECT_EQ(read.Value->Seed, written.Seed);
    // Compares with == and no tolerance, so one changed bit in a time fails.
    EXPECT_EQ(read.Value->Frames, written.Frames) << "frame times and input exactly";
}

TEST(RecordingTest, DamagedRecordingsNameTheLine) {
    const std::string good = Text(Sample());
    const std::string header = Recording::HeaderLine(1) + "\n";
    const std::string end = Recording::EndLine(1) + "\n";
    // The numeric cases sit just past a type's limit: 4294967298 is 2^32 + 2 and would become
    // version 2 if cut to 32 bits, 1e300 fits a double but not a float, and 1e400 fits neither.
    const struct {
        const char* Name;
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"empty", "", "r.jsonl:1: empty recording"},
        {"not a recording", "{\"seed\":1}\n", "r.jsonl:1: not a recording"},
        {"format as a number", "{\"format\":7,\"version\":2,\"seed\":1}\n",
         "r.jsonl:1: not a recording"},
        {"other version", "{\"format\":\"candy-ambush-recording\",\"version\":9,\"seed\":1}\n",
         "r.jsonl:1: recording version 9"},
        {"version beyond 32 bits",
         "{\"format\":\"candy-ambush-recording\",\"version\":4294967298,\"seed\":1}\n",
         "r.jsonl:1: recording version 4294967298"},
        {"negative seed", "{\"format\":\"candy-ambush-recording\",\"version\":2,\"seed\":-1}\n",
         "r.jsonl:1:"},
        {"cut inside a line", good.substr(0, good.size() - 40), "r.jsonl:4: not valid JSON"},
        {"cut at a line boundary", Recording::HeaderLine(1) + "\n" + Frames(Sample()),
         "r.jsonl:5: the recording is truncated"},
        {"a line after the end", good + Recording::FrameLine({0.01, {}}) + "\n",
         "r.jsonl:6: a line after the end record"},
        {"end counts other frames",
         header + Recording::FrameLine({0.01, {}}) + "\n" + Recording::EndLine(2) + "\n",
         "r.jsonl:3: the end record counts 2 frames"},
        {"no seconds", header + "{\"input\":{}}\n" + end,
         "r.jsonl:2: the frame has no \"seconds\""},
        {"negative time", header + "{\"seconds\":-1,\"input\":{}}\n" + end,
         "r.jsonl:2: frame time"},
        {"no input", header + "{\"seconds\":0.01}\n" + end,
         "r.jsonl:2: the frame has no \"input\""},
        {"bad input",
         header + "{\"seconds\":0.01,\"input\":{\"events\":[{\"type\":\"?\"}]}}\n" + end,
         "r.jsonl:2: bad input"},
        {"a number beyond a float",
         header +
             "{\"seconds\":0.01,\"input\":{\"joystick\":{\"value\":1e300,\"active\":true},"
             "\"events\":[]}}\n" +
             end,
         "r.jsonl:2: bad input"},
        {"a number beyond JSON", header + "{\"seconds\":1e400,\"input\":{}}\n" + end,
         "r.jsonl:2: not valid JSON"},
        {"nested too deep",
         header + "{\"seconds\":0.01,\"input\":" + std::string(90000, '[') +
             std::string(90000, ']') + "}\n" + end,
         "r.jsonl:2: not valid JSON (line 1: nested deeper than 100 levels)"},
    };
    for (const auto& c : cases) {
        const game::RecordingResult read = ParseRecording(c.Text, "r.jsonl");
        // Reports the case by name, since the text of the deeply nested one holds 180000 brackets.
        EXPECT_FALSE(read.IsOk()) << c.Name;
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // must begin with the file and line, and may go on after the expected part.
        EXPECT_EQ(read.Error.rfind(c.Expected, 0), 0u) << c.Name << ": " << read.Error;
    }
}

TEST(RecordingTest, TheWriterWritesOnlyWhatTheReaderTakesAndEndsWithTheEndRecord) {
    const std::string path = TempPath("written.jsonl");
    {
        // The inner scope ends the writer's life before the file is read back.
        game::RecordingWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path, 5, error)) << error;
        // As the clock takes them: broken times count as none, long ones are cut short.
        writer.Append(std::numeric_limits<double>::infinity(), {});
        writer.Append(std::nan(""), {});
        writer.Append(3600.0, {});
        EXPECT_TRUE(writer.Close());
    }
    const game::RecordingLoadResult read = game::LoadRecording(path);
    // Loading succeeds only if the end record is there and counts the three frames, as the reader
    // refuses a truncated recording or a wrong count.
    ASSERT_TRUE(read.IsOk()) << read.Error;
    ASSERT_EQ(read.Value->Frames.size(), 3u);
    EXPECT_EQ(read.Value->Frames[0].Seconds, 0.0);
    EXPECT_EQ(read.Value->Frames[1].Seconds, 0.0);
    // An hour-long frame is kept but shortened to the limit, so the number of frames still matches
    // the number of Append calls.
    EXPECT_EQ(read.Value->Frames[2].Seconds, Recording::MAX_FRAME_SECONDS);
    std::filesystem::remove(path);
}

TEST(RecordingTest, OnlyRegularFilesAreRead) {
    const game::RecordingLoadResult missing = game::LoadRecording("/nonexistent/r.jsonl");
    EXPECT_FALSE(missing.IsOk());
    // IsMissing tells a path that does not exist from one that exists but cannot be used, which
    // the loop below expects to be false.
    EXPECT_TRUE(missing.IsMissing);
    EXPECT_NE(missing.Error.find("/nonexistent/r.jsonl"), std::string::npos);

    // A device, a folder and a pipe (which would block for ever) are refused at once.
    const std::string fifo = TempPath("fifo");
    // mkfifo fails if the path already exists, which is why the pipe is removed at the end. The
    // checks in the loop are EXPECTs, so a failing one does not skip that removal.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), ::testing::TempDir(), fifo}) {
        const game::RecordingLoadResult read = game::LoadRecording(path);
        EXPECT_FALSE(read.IsOk()) << path;
        EXPECT_FALSE(read.IsMissing) << path;
        EXPECT_NE(read.Error.find("not a regular file"), std::string::npos) << read.Error;
    }
    std::filesystem::remove(fifo);
}

} // namespace
