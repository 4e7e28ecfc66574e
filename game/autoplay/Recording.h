#pragma once
// Exact recordings of a session: the seed, and for every frame its real duration and the
// input the game read in it. Played back with the same build, a recording repeats the
// session frame for frame (same rounds, same reports).
//
// Text form: a header line {"format":"candy-ambush-recording","version":1,"seed":N},
// then one line per frame: {"seconds":<frame time>,"input":<InputFrame as JSON>}.

#include "engine/input/InputFrame.h"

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
    static constexpr int VERSION = 1;
    static constexpr double MAX_FRAME_SECONDS = 60.0;

    struct Frame {
        double Seconds = 0.0;
        engine::InputFrame Input;

        bool operator==(const Frame&) const = default;
    };

    std::uint32_t Seed = 0;
    std::vector<Frame> Frames;

    static std::string HeaderLine(std::uint32_t seed);
    static std::string FrameLine(const Frame& frame);
};

struct RecordingResult {
    std::optional<Recording> Value;
    std::string Error; // "file:line: what is wrong"

    bool IsOk() const { return Value.has_value(); }
};

RecordingResult ParseRecording(std::string_view text, const std::string& file);
RecordingResult LoadRecording(const std::string& path);

// Appends frames to a recording file as the session runs, so a session that ends
// abruptly still leaves every frame written before it.
class RecordingWriter {
public:
    bool Open(const std::string& path, std::uint32_t seed, std::string& error);
    void Append(double seconds, const engine::InputFrame& input);
    void Close();
    ~RecordingWriter() { Close(); }

private:
    std::ofstream _file;
    std::string _path;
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
