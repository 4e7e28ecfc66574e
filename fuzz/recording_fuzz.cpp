// Recordings (--replay FILE): a recording that reads, written again, reads back the same.

#include "FuzzSupport.h"

#include "game/autoplay/Recording.h"

// Rebuilds a recording's text line by line from its parsed value, then parses it again and
// compares seed and frames.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::RecordingResult read = game::ParseRecording(fuzz::AsText(data, size), "fuzz");
    if (!read.IsOk()) {
        FUZZ_CHECK(!read.Error.empty());
        return 0;
    }
    std::string text = game::Recording::HeaderLine(read.Value->Seed) + "\n";
    for (const game::Recording::Frame& frame : read.Value->Frames) {
        text += game::Recording::FrameLine(frame) + "\n";
    }
    // The end line carries the frame count, so it must be given the number of frame lines written
    // above, 0 for a recording without frames.
    text += game::Recording::EndLine(read.Value->Frames.size()) + "\n";
    const game::RecordingResult again = game::ParseRecording(text, "fuzz");
    FUZZ_CHECK(again.IsOk());
    FUZZ_CHECK(again.Value->Seed == read.Value->Seed);
    FUZZ_CHECK(again.Value->Frames == read.Value->Frames);
    return 0;
}
