#include "game/autoplay/Recording.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace game {
namespace {

std::string At(const std::string& file, size_t line, const std::string& what) {
    return file + ":" + std::to_string(line) + ": " + what;
}

std::string ReadHeader(const nlohmann::json& header, std::uint32_t& seed) {
    if (!header.is_object() || header.value("format", "") != Recording::FORMAT) {
        return std::string("not a recording (the first line should name the format \"") +
               Recording::FORMAT + "\")";
    }
    const auto version = header.find("version");
    if (version == header.end() || !version->is_number_integer() ||
        version->get<int>() != Recording::VERSION) {
        return "recording version " + (version == header.end() ? "missing" : version->dump()) +
               " is not " + std::to_string(Recording::VERSION);
    }
    const auto s = header.find("seed");
    if (s == header.end() || !s->is_number_unsigned() || s->get<std::uint64_t>() > UINT32_MAX) {
        return "the header needs a seed from 0 to 4294967295";
    }
    seed = s->get<std::uint32_t>();
    return {};
}

std::string ReadFrame(const nlohmann::json& line, Recording::Frame& frame) {
    if (!line.is_object()) {
        return "a frame line must be a JSON object";
    }
    const auto seconds = line.find("seconds");
    if (seconds == line.end() || !seconds->is_number()) {
        return "the frame has no \"seconds\"";
    }
    frame.Seconds = seconds->get<double>();
    if (!std::isfinite(frame.Seconds) || frame.Seconds < 0.0 ||
        frame.Seconds > Recording::MAX_FRAME_SECONDS) {
        return "frame time " + seconds->dump() + " is out of range";
    }
    const auto input = line.find("input");
    if (input == line.end()) {
        return "the frame has no \"input\"";
    }
    engine::InputFrame::ParseResult parsed = engine::InputFrame::FromText(input->dump());
    if (!parsed.IsOk()) {
        return "bad input: " + parsed.Error;
    }
    frame.Input = std::move(*parsed.Frame);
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
    j["seconds"] = frame.Seconds;
    j["input"] = nlohmann::ordered_json::parse(frame.Input.ToText());
    return j.dump();
}

RecordingResult ParseRecording(std::string_view text, const std::string& file) {
    RecordingResult result;
    Recording recording;
    std::istringstream in{std::string(text)};
    std::string line;
    size_t number = 0;
    bool hasHeader = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            result.Error = At(file, number, "not valid JSON");
            return result;
        }
        std::string error;
        if (!hasHeader) {
            error = ReadHeader(j, recording.Seed);
            hasHeader = true;
        } else {
            Recording::Frame frame;
            error = ReadFrame(j, frame);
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
    result.Value = std::move(recording);
    return result;
}

RecordingResult LoadRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        RecordingResult result;
        result.Error = path + ": cannot open the recording";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseRecording(text.str(), path);
}

bool RecordingWriter::Open(const std::string& path, std::uint32_t seed, std::string& error) {
    _file.open(path, std::ios::binary | std::ios::trunc);
    if (!_file) {
        error = path + ": cannot write the recording";
        return false;
    }
    _path = path;
    _file << Recording::HeaderLine(seed) << '\n';
    return true;
}

void RecordingWriter::Append(double seconds, const engine::InputFrame& input) {
    if (!_file.is_open() || _hasFailed) {
        return;
    }
    _file << Recording::FrameLine({seconds, input}) << '\n';
    if (!_file) {
        _hasFailed = true;
        engine::Log::Error(_path + ": writing the recording failed; it stops here");
    }
}

void RecordingWriter::Close() {
    if (_file.is_open()) {
        _file.close();
    }
}

bool Replayer::FeedInput(engine::Input& input) {
    if (IsDone()) {
        return false;
    }
    input.ReplayFrame(_recording.Frames[_next].Input);
    return true;
}

double Replayer::FrameSeconds() const {
    return IsDone() ? -1.0 : _recording.Frames[_next].Seconds;
}

} // namespace game
