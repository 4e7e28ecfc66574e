/*
 * Writes a run's seed and per-frame input as lines of JSON, and reads them back for replay.
 * RecordingWriter puts down a header, one line per frame and an end record with the frame count.
 * ParseRecording demands that same order and refuses a file whose end record is absent or
 * miscounts, so a run that was cut short is not replayed as if whole. Replayer then hands out the
 * time and input of its current frame.
 */
#include "game/autoplay/Recording.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/storage/FileIO.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

std::string At(const std::string& file, size_t line, const std::string& what) {
    return file + ":" + std::to_string(line) + ": " + what;
}

// What a frame time means to the clock: NaN counts as none, and it never runs a frame longer
// than a quarter second, so clamping to the readable range changes nothing on replay.
double ReadableSeconds(double seconds) {
    // Finiteness is tested first because clamp would let NaN through, and JSON has no way to write
    // it: the line would hold null, which ReadFrame refuses.
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, Recording::MAX_FRAME_SECONDS) : 0.0;
}

std::string ReadHeader(const nlohmann::json& header, std::uint32_t& seed) {
    // A header that is not an object gets the end iterator here, and the test below refuses it
    // before the later lookups, which count on an object.
    const auto format = header.is_object() ? header.find("format") : header.end();
    if (!header.is_object() || format == header.end() ||
        engine::JsonString(*format) != Recording::FORMAT) {
        return std::string("not a recording (the first line should name the format \"") +
               Recording::FORMAT + "\")";
    }
    const auto version = header.find("version");
    // The version must match exactly. Comparing in 64 bits keeps a huge number from wrapping round
    // to the right one.
    if (version == header.end() || !version->is_number_unsigned() ||
        version->get<std::uint64_t>() != static_cast<std::uint64_t>(Recording::VERSION)) {
        return "recording version " + (version == header.end() ? "missing" : version->dump()) +
               " is not " + std::to_string(Recording::VERSION) +
               " (recordings replay only in the build that made them)";
    }
    const auto s = header.find("seed");
    // The seed is read in 64 bits before it is narrowed, so 4294967296 is refused instead of
    // becoming 0. Negative and fractional numbers fail the unsigned test.
    if (s == header.end() || !s->is_number_unsigned() || s->get<std::uint64_t>() > UINT32_MAX) {
        return "the header needs a seed from 0 to 4294967295";
    }
    seed = static_cast<std::uint32_t>(s->get<std::uint64_t>());
    return {};
}

// Fills frame step by step, so after an error it may be half filled and must not be used.
std::string ReadFrame(const nlohmann::json& line, Recording::Frame& frame) {
    if (!line.is_object()) {
        return "a frame line must be a JSON object";
    }
    const auto seconds = line.find("seconds");
    if (seconds == line.end() || !seconds->is_number()) {
        return "the frame has no \"seconds\"";
    }
    // The upper limit is the one ReadableSeconds clamps to, so frame times from FrameLine pass.
    if (!engine::JsonToDouble(*seconds, frame.Seconds) || frame.Seconds < 0.0 ||
        frame.Seconds > Recording::MAX_FRAME_SECONDS) {
        return "frame time " + seconds->dump() + " is out of range";
    }
    const auto input = line.find("input");
    if (input == line.end()) {
        return "the frame has no \"input\"";
    }
    engine::InputFrame::ParseResult parsed = engine::InputFrame::FromJson(*input);
    if (!parsed.IsOk()) {
        return "bad input: " + parsed.Error;
    }
    frame.Input = std::move(*parsed.Frame);
    return {};
}

// The key alone decides, whatever its value, so {"end":false} goes to ReadEnd and gets its message
// instead of a complaint about missing seconds.
bool IsEndRecord(const nlohmann::json& line) {
    return line.is_object() && line.contains("end");
}

// Call it only after IsEndRecord said yes: end is dereferenced without a check.
std::string ReadEnd(const nlohmann::json& line, size_t framesRead) {
    const auto end = line.find("end");
    const auto frames = line.find("frames");
    if (!end->is_boolean() || !end->get<bool>() || frames == line.end() ||
        !frames->is_number_unsigned()) {
        return "the end record must be {\"end\":true,\"frames\":N}";
    }
    // Catches frame lines lost or added in the middle: with 3 frames read, a count of 4 is
    // refused.
    if (frames->get<std::uint64_t>() != framesRead) {
        return "the end record counts " + frames->dump() + " frames, but the recording has " +
               std::to_string(framesRead);
    }
    return {};
}

} // namespace

std::string Recording::HeaderLine(std::uint32_t seed) {
    nlohmann::ordered_json j;
    j["format"] = FORMAT;
    j["version"] = VERSION;
    j["seed"] = seed;
    return j.dump();
}

std::string Recording::FrameLine(const Frame& frame) {
    // Doubles are written in their shortest form that reads back to the same bits.
    nlohmann::ordered_json j;
    j["seconds"] = ReadableSeconds(frame.Seconds);
    // The input's text is parsed again so that it nests as JSON in the line; assigned directly it
    // would become a quoted string.
    j["input"] = nlohmann::ordered_json::parse(frame.Input.ToText());
    return j.dump();
}

std::string Recording::EndLine(std::size_t frameCount) {
    nlohmann::ordered_json j;
    j["end"] = true;
    j["frames"] = frameCount;
    return j.dump();
}

RecordingResult ParseRecording(std::string_view text, const std::string& file) {
    RecordingResult result;
    Recording recording;
    size_t number = 0;
    bool hasHeader = false;
    bool hasEnd = false;
    while (!text.empty()) {
        ++number;
        // Without a newline find gives npos, and min makes the rest of the text the last line. For
        // "a\nb" the first cut is 1 and two characters go, leaving "b", whose cut is its size.
        const size_t cut = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, cut);
        text.remove_prefix(std::min(cut + 1, text.size()));
        // Blank lines are skipped, even after the end record, but they have been counted, so error
        // messages keep the file's own line numbers.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        if (hasEnd) {
            result.Error = At(file, number, "a line after the end record");
            return result;
        }
        const engine::JsonParseResult j = engine::ParseJson(line);
        if (!j.IsOk()) {
            result.Error = At(file, number, "not valid JSON (" + j.Error + ")");
            return result;
        }
        std::string error;
        // The first line that is not blank must be the header, so it is not tested for being an
        // end record.
        if (!hasHeader) {
            error = ReadHeader(j.Value, recording.Seed);
            hasHeader = true;
        } else if (IsEndRecord(j.Value)) {
            error = ReadEnd(j.Value, recording.Frames.size());
            hasEnd = true;
        } else {
            Recording::Frame frame;
            error = ReadFrame(j.Value, frame);
            // A frame that failed to read is pushed as well, but the error return below drops the
            // whole local recording.
            recording.Frames.push_back(std::move(frame));
        }
        if (!error.empty()) {
            result.Error = At(file, number, error);
            return result;
        }
    }
    if (!hasHeader) {
        result.Error = At(file, 1, "empty recording");
        return result;
    }
    if (!hasEnd) {
        // Points at the line after the last one read, where the end record was due.
        result.Error = At(file, number + 1,
                          "the recording is truncated: it ends after " +
                              std::to_string(recording.Frames.size()) +
                              " frames without its end record (the run that wrote it did not "
                              "finish)");
        return result;
    }
    // Value is set only here, after all checks, so a failed parse carries an error and no partial
    // recording.
    result.Value = std::move(recording);
    return result;
}

RecordingLoadResult LoadRecording(const std::string& path) {
    RecordingLoadResult result;
    engine::ReadResult read = engine::ReadTextFile(path, Recording::MAX_FILE_BYTES);
    if (!read.IsOk()) {
        result.IsMissing = read.IsMissing;
        result.Error =
            read.IsMissing ? path + ": cannot open the recording: no such file" : read.Error;
        return result;
    }
    // Assigns just the RecordingResult part, leaving IsMissing as it was.
    static_cast<RecordingResult&>(result) = ParseRecording(read.Text, path);
    return result;
}

bool RecordingWriter::Open(const std::string& path, std::uint32_t seed, std::string& error) {
    // Binary mode keeps each '\n' a single byte on Windows too, and an existing file is emptied.
    _file.open(path, std::ios::binary | std::ios::trunc);
    if (!_file) {
        error = path + ": cannot write the recording";
        return false;
    }
    _path = path;
    _frames = 0;
    _hasFailed = false;
    _file << Recording::HeaderLine(seed) << '\n';
    // A header that could not be written still returns true; Append then does nothing and Close
    // returns false.
    CheckStream("writing");
    return true;
}

void RecordingWriter::CheckStream(const char* what) {
    // The flag stays set until the next Open, so a failure is logged once, not for each later
    // frame.
    if (!_file && !_hasFailed) {
        _hasFailed = true;
        engine::Log::Failure(_path + ": " + what + " the recording failed; it stops here");
    }
}

void RecordingWriter::Append(double seconds, const engine::InputFrame& input) {
    if (!_file.is_open() || _hasFailed) {
        return;
    }
    _file << Recording::FrameLine({seconds, input}) << '\n';
    ++_frames;
    CheckStream("writing");
}

bool RecordingWriter::Close() {
    if (_file.is_open()) {
        // After a failed write the end record is left out on purpose: ParseRecording then reports
        // the file as truncated.
        if (!_hasFailed) {
            _file << Recording::EndLine(_frames) << '\n';
            _file.flush();
            CheckStream("finishing");
        }
        _file.close();
        // Closing can itself fail, as it writes out what is still buffered, so the stream is
        // checked once more before the result is given.
        CheckStream("closing");
    }
    return !_hasFailed;
}

bool Replayer::FeedInput(engine::Input& input) {
    if (IsDone()) {
        return false;
    }
    // Does not move on to the next frame, so FrameSeconds still answers for the frame just fed.
    input.ReplayFrame(_recording.Frames[_next].Input);
    return true;
}

double Replayer::FrameSeconds() const {
    // The value -1 cannot be mistaken for a frame's time, since ReadFrame refuses negative ones.
    return IsDone() ? -1.0 : _recording.Frames[_next].Seconds;
}

} // namespace game
