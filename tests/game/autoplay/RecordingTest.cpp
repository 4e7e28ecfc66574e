// Recordings read back exactly what was written, and damaged ones are refused with the
// file and line at fault.

#include "game/autoplay/Recording.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::ParseRecording;
using game::Recording;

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
    r.Frames.push_back({0.033333333333333333 + 1e-17, b});
    r.Frames.push_back({0.1234567890123456789, {}});
    return r;
}

std::string Text(const Recording& r) {
    std::string text = Recording::HeaderLine(r.Seed) + "\n";
    for (const Recording::Frame& f : r.Frames) {
        text += Recording::FrameLine(f) + "\n";
    }
    return text;
}

TEST(RecordingTest, ReadsBackBitForBit) {
    const Recording written = Sample();
    const game::RecordingResult read = ParseRecording(Text(written), "r.jsonl");
    ASSERT_TRUE(read.IsOk()) << read.Error;
    EXPECT_EQ(read.Value->Seed, written.Seed);
    EXPECT_EQ(read.Value->Frames, written.Frames) << "frame times and input exactly";
}

TEST(RecordingTest, DamagedRecordingsNameTheLine) {
    const std::string good = Text(Sample());
    const std::string header = Recording::HeaderLine(1) + "\n";
    const struct {
        const char* Name;
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"empty", "", "r.jsonl:1: empty recording"},
        {"not a recording", "{\"seed\":1}\n", "r.jsonl:1: not a recording"},
        {"other version", "{\"format\":\"candy-ambush-recording\",\"version\":9,\"seed\":1}\n",
         "r.jsonl:1:"},
        {"negative seed", "{\"format\":\"candy-ambush-recording\",\"version\":1,\"seed\":-1}\n",
         "r.jsonl:1:"},
        {"cut line", good.substr(0, good.size() - 20), "r.jsonl:4: not valid JSON"},
        {"no seconds", header + "{\"input\":{}}\n", "r.jsonl:2: the frame has no \"seconds\""},
        {"negative time", header + "{\"seconds\":-1,\"input\":{}}\n", "r.jsonl:2: frame time"},
        {"no input", header + "{\"seconds\":0.01}\n", "r.jsonl:2: the frame has no \"input\""},
        {"bad input", header + "{\"seconds\":0.01,\"input\":{\"events\":[{\"type\":\"?\"}]}}\n",
         "r.jsonl:2: bad input"},
    };
    for (const auto& c : cases) {
        const game::RecordingResult read = ParseRecording(c.Text, "r.jsonl");
        EXPECT_FALSE(read.IsOk()) << c.Name;
        EXPECT_EQ(read.Error.rfind(c.Expected, 0), 0u) << c.Name << ": " << read.Error;
    }
}

TEST(RecordingTest, AMissingFileIsAnError) {
    const game::RecordingResult read = game::LoadRecording("/nonexistent/r.jsonl");
    EXPECT_FALSE(read.IsOk());
    EXPECT_NE(read.Error.find("/nonexistent/r.jsonl"), std::string::npos);
}

} // namespace
