#pragma once
// Exact recordings of a session: the seed, and for every frame its real duration and the
// input the game read in it. Played back with the same build, a recording repeats the
// session frame for frame (same rounds, same reports).
//
// Text form, one JSON object per line:
//   {"format":"candy-ambush-recording","version":2,"seed":N}     the header
//   {"seconds":<frame time>,"input":<InputFrame as JSON>}        one line per frame
//   {"end":true,"frames":<number of frame lines>}                the end record
// A recording without its end record was cut short (the program was killed, the disk
// filled up) and is refused as truncated rather than replayed as if it were whole.

#include "engine/input/InputFrame.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Input;
}

namespace game {

struct Recording {
    static constexpr const char* FORMAT = "candy-ambush-recording";
    static constexpr int VERSION = 2; // 2: the end record
    static constexpr double MAX_FRAME_SECONDS = 60.0;
    // Hours of play; a larger file is refused before it is read into memory.
    static constexpr std::size_t MAX_FILE_BYTES = 128u * 1024u * 1024u;

    struct Frame {
        double Seconds = 0.0;
        engine::InputFrame Input;

        bool operator==(const Frame&) const = default;
    };

    std::uint32_t Seed = 0;
    std::vector<Frame> Frames;

    static std::string HeaderLine(std::uint32_t seed);
    // Frame times outside what a reader accepts (NaN, negative, longer than
    // MAX_FRAME_SECONDS) are written as the clock would have used them.
    static std::string FrameLine(const Frame& frame);
    static std::string EndLine(std::size_t frameCount);
};

struct RecordingResult {
    std::optional<Recording> Value;
    std::string Error; // "file:line: what is wrong"

    bool IsOk() const { return Value.has_value(); }
};

RecordingResult ParseRecording(std::string_view text, const std::string& file);
// Regular files only, at most Recording::MAX_FILE_BYTES. IsMissing tells a file that is not
// there from one that is damaged.
struct RecordingLoadResult : RecordingResult {
    bool IsMissing = false;
};
RecordingLoadResult LoadRecording(const std::string& path);

// Appends frames to a recording file as the session runs, so a session that ends
// abruptly still leaves every frame written before it; Close() writes the end record.
class RecordingWriter {
public:
    bool Open(const std::string& path, std::uint32_t seed, std::string& error);
    void Append(double seconds, const engine::InputFrame& input);
    // Writes the end record and closes the file; false when any write failed.
    bool Close();
    ~RecordingWriter() { Close(); }

    bool HasFailed() const { return _hasFailed; }
    const std::string& Path() const { return _path; }

private:
    void CheckStream(const char* what);

    std::ofstream _file;
    std::string _path;
    std::size_t _frames = 0;
    bool _hasFailed = false;
};

// Plays a recording back: one frame's input and duration per engine frame.
class Replayer {
public:
    explicit Replayer(Recording recording) : _recording(std::move(recording)) {}

    bool IsDone() const { return _next >= _recording.Frames.size(); }
    std::uint32_t Seed() const { return _recording.Seed; }
    // Starts the frame from the recorded input; false once the recording is used up.
    bool FeedInput(engine::Input& input);
    // The current frame's recorded duration (negative once the recording is used up).
    double FrameSeconds() const;
    void EndFrame() { ++_next; }

private:
    Recording _recording;
    size_t _next = 0;
};

} // namespace game
