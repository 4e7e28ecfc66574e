#pragma once
// Everything the game can read from input in one frame, as a plain value: the frame's
// input events in arrival order and the on-screen joystick as seen during that frame.
// Recording these and feeding them back through Input::ReplayFrame repeats a session
// exactly; the text form (JSON) keeps replays and test scripts readable and diffable.

#include "engine/input/InputEvent.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputFrame {
    struct ParseResult;
    struct ManyParseResult;

    std::vector<InputEvent> Events;
    float JoystickValue = 0.0f;
    bool IsJoystickActive = false;

    bool operator==(const InputFrame&) const = default;

    // One line of JSON; floats are written so they read back bit for bit.
    std::string ToText() const;
    static ParseResult FromText(std::string_view text);
    // The same from JSON already parsed (a line of a recording).
    static ParseResult FromJson(const nlohmann::json& root);

    // A whole recording: one frame per line. Errors name the line.
    static std::string ManyToText(const std::vector<InputFrame>& frames);
    static ManyParseResult ManyFromText(std::string_view text);
};

struct InputFrame::ParseResult {
    std::optional<InputFrame> Frame;
    std::string Error;

    bool IsOk() const { return Frame.has_value(); }
};

struct InputFrame::ManyParseResult {
    std::optional<std::vector<InputFrame>> Frames;
    std::string Error;

    bool IsOk() const { return Frames.has_value(); }
};

} // namespace engine
