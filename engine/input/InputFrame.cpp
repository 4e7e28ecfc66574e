/*
 * Converts input frames to JSON text and back. Writing runs from ToText through EventToJson;
 * reading runs from FromText through ParseJson to FromJson, which hands each list item to
 * ReadEvent. Both directions ask the same predicates which fields a kind of event carries, so an
 * event field is written exactly when it is required on reading. Readers report errors as text,
 * and the first error ends the parse without a frame.
 */
#include "engine/input/InputFrame.h"

#include "engine/core/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace engine {
namespace {

using Json = nlohmann::json;
using Type = InputEvent::Type;

// Serves both directions, so written and read names cannot drift apart. A new Type needs an entry
// here and a larger array size; without the entry the code still compiles, but the event is
// written as "?".
constexpr std::array<std::pair<Type, const char*>, 12> TYPE_NAMES = {{
    {Type::ButtonDown, "ButtonDown"},
    {Type::ButtonUp, "ButtonUp"},
    {Type::PointerMove, "PointerMove"},
    {Type::FingerDown, "FingerDown"},
    {Type::FingerMove, "FingerMove"},
    {Type::FingerUp, "FingerUp"},
    {Type::GamepadAdded, "GamepadAdded"},
    {Type::GamepadRemoved, "GamepadRemoved"},
    {Type::GamepadAxis, "GamepadAxis"},
    {Type::TextInput, "TextInput"},
    {Type::TextComposition, "TextComposition"},
    {Type::MouseWheel, "MouseWheel"},
}};

const char* TypeName(Type type) {
    for (const auto& [value, name] : TYPE_NAMES) {
        if (value == type) {
            return name;
        }
    }
    return "?";
}

// The match is case-sensitive, unlike the key name lookups: "buttondown" gives nothing.
std::optional<Type> TypeFromName(const std::string& text) {
    for (const auto& [value, name] : TYPE_NAMES) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool IsButton(Type type) {
    return type == Type::ButtonDown || type == Type::ButtonUp;
}
bool IsFinger(Type type) {
    return type == Type::FingerDown || type == Type::FingerMove || type == Type::FingerUp;
}
// For button events the answer depends on Button.Source, so Button has to be filled in before this
// is asked.
bool HasPosition(const InputEvent& e) {
    return IsFinger(e.Kind) || e.Kind == Type::PointerMove ||
           (IsButton(e.Kind) && e.Button.Source == InputButton::Device::Mouse);
}
bool HasText(Type type) {
    return type == Type::TextInput || type == Type::TextComposition;
}
// Traced for a mouse ButtonDown: it is a button whose source is not Gamepad, so false.
// GamepadRemoved is neither a button nor PointerMove, so true; fingers take the same path.
bool HasDevice(const InputEvent& e) {
    if (HasText(e.Kind) || e.Kind == Type::MouseWheel) {
        return false;
    }
    return !IsButton(e.Kind) ? e.Kind != Type::PointerMove
                             : e.Button.Source == InputButton::Device::Gamepad;
}

// Writes just the fields the kind uses: pressing Space gives a type of "ButtonDown" and a button
// of "Space", with no device or position. A value left in an unused field is dropped and reads
// back as its default.
Json EventToJson(const InputEvent& e) {
    Json out = {{"type", TypeName(e.Kind)}};
    if (IsButton(e.Kind)) {
        out["button"] = std::string(KeyNames::NameOf(e.Button));
    }
    if (HasDevice(e)) {
        out["device"] = e.Device;
    }
    if (HasPosition(e)) {
        out["x"] = e.Position.x;
        out["y"] = e.Position.y;
    }
    if (e.Kind == Type::GamepadAxis) {
        // The range is tested on the plain int before the cast, so a replayed value outside the
        // enum never reaches the name lookup and gets an empty name instead.
        const bool isKnown = e.Axis >= 0 && e.Axis < SDL_CONTROLLER_AXIS_MAX;
        out["axis"] = isKnown ? std::string(KeyNames::NameOfGamepadAxis(
                                    static_cast<SDL_GameControllerAxis>(e.Axis)))
                              : std::string();
        out["value"] = e.Value;
    }
    if (HasText(e.Kind)) {
        out["text"] = e.Text;
    }
    if (e.Kind == Type::MouseWheel) {
        out["value"] = e.Value;
    }
    return out;
}

// Each reader returns an error text, empty on success.
std::string ReadNumber(const Json& in, const char* key, float& out) {
    // A missing key and a value that JsonToFloat refuses end in the same message.
    auto found = in.find(key);
    if (found == in.end() || !JsonToFloat(*found, out)) {
        return std::string("needs a number \"") + key + "\"";
    }
    return {};
}

std::string ReadDevice(const Json& in, InputEvent& e) {
    auto found = in.find("device");
    // nlohmann::json treats 1.0 as a float, so it is refused just like 1.5; ids have to be written
    // as integers.
    if (found == in.end() || !found->is_number_integer()) {
        return "needs an integer \"device\"";
    }
    e.Device = found->get<std::int64_t>();
    return {};
}

// The name alone settles both the kind of device and the code, so the JSON needs no separate field
// saying whether a button is a key, a mouse button or a gamepad button.
std::string ReadButton(const Json& in, InputEvent& e) {
    auto found = in.find("button");
    if (found == in.end() || !found->is_string()) {
        return "needs a \"button\" name";
    }
    auto button = KeyNames::ButtonFromName(found->get_ref<const std::string&>());
    if (!button) {
        return "unknown key name \"" + found->get<std::string>() + "\"";
    }
    e.Button = *button;
    return {};
}

// Reads the axis name and its value together; the value is looked at only after the name has
// resolved.
std::string ReadAxis(const Json& in, InputEvent& e) {
    auto found = in.find("axis");
    if (found == in.end() || !found->is_string()) {
        return "needs an \"axis\" name";
    }
    auto axis = KeyNames::GamepadAxisFromName(found->get_ref<const std::string&>());
    if (!axis) {
        return "unknown gamepad axis name \"" + found->get<std::string>() + "\"";
    }
    e.Axis = *axis;
    return ReadNumber(in, "value", e.Value);
}

std::string ReadText(const Json& in, InputEvent& e) {
    auto found = in.find("text");
    if (found == in.end() || !found->is_string()) {
        return "needs a \"text\" string";
    }
    e.Text = found->get<std::string>();
    return {};
}

// Fills the event field by field and stops at the first error. The event may be half filled by
// then, so the caller has to drop it, as FromJson does.
std::string ReadEvent(const Json& in, InputEvent& e) {
    auto type = in.find("type");
    // find returns end() on a JSON value that is not an object, which is why the lookup can come
    // before the is_object test.
    if (!in.is_object() || type == in.end() || !type->is_string()) {
        return "needs a \"type\"";
    }
    auto kind = TypeFromName(type->get<std::string>());
    if (!kind) {
        return "unknown type \"" + type->get<std::string>() + "\"";
    }
    e.Kind = *kind;
    std::string error;
    // The button must be read first, because HasDevice and HasPosition look at its source. A
    // default button counts as a keyboard key, so in another order a mouse click would lose its
    // position and a gamepad press its device.
    if (IsButton(e.Kind)) {
        error = ReadButton(in, e);
    }
    if (error.empty() && HasDevice(e)) {
        error = ReadDevice(in, e);
    }
    if (error.empty() && HasPosition(e)) {
        error = ReadNumber(in, "x", e.Position.x);
        if (error.empty()) {
            error = ReadNumber(in, "y", e.Position.y);
        }
    }
    if (error.empty() && e.Kind == Type::GamepadAxis) {
        error = ReadAxis(in, e);
    }
    if (error.empty() && HasText(e.Kind)) {
        error = ReadText(in, e);
    }
    if (error.empty() && e.Kind == Type::MouseWheel) {
        error = ReadNumber(in, "value", e.Value);
    }
    return error;
}

} // namespace

// The indent of -1 puts everything on one line, and JSON escapes line breaks inside typed text, so
// ManyToText can separate frames with a bare newline.
std::string InputFrame::ToText() const {
    Json events = Json::array();
    for (const auto& e : Events) {
        events.push_back(EventToJson(e));
    }
    Json out = {{"joystick", {{"value", JoystickValue}, {"active", IsJoystickActive}}},
                {"events", std::move(events)}};
    // Typed text from a replay file may not be UTF-8: such bytes are written as U+FFFD
    // rather than making the dump throw.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

InputFrame::ParseResult InputFrame::FromText(std::string_view text) {
    const JsonParseResult parsed = ParseJson(text);
    if (!parsed.IsOk()) {
        return {std::nullopt, "input frame: " + parsed.Error};
    }
    return FromJson(parsed.Value);
}

InputFrame::ParseResult InputFrame::FromJson(const Json& root) {
    if (!root.is_object()) {
        return {std::nullopt, "input frame: not a JSON object"};
    }
    InputFrame frame;
    auto joystick = root.find("joystick");
    // The joystick may be left out, which keeps the defaults of 0 and inactive. Once present, it
    // needs both of its fields.
    if (joystick != root.end()) {
        if (!joystick->is_object()) {
            return {std::nullopt, "input frame: joystick needs \"value\" and \"active\""};
        }
        auto active = joystick->find("active");
        std::string error = ReadNumber(*joystick, "value", frame.JoystickValue);
        if (!error.empty() || active == joystick->end() || !active->is_boolean()) {
            return {std::nullopt, "input frame: joystick needs \"value\" and \"active\""};
        }
        frame.IsJoystickActive = active->get<bool>();
    }
    auto events = root.find("events");
    if (events == root.end() || !events->is_array()) {
        return {std::nullopt, "input frame: needs an \"events\" list"};
    }
    // Events keep their list order. Error messages count from 1, so a bad item at index 0 is
    // reported as event #1.
    for (size_t i = 0; i < events->size(); ++i) {
        InputEvent e;
        std::string error = ReadEvent((*events)[i], e);
        if (!error.empty()) {
            return {std::nullopt, "input frame: event #" + std::to_string(i + 1) + ": " + error};
        }
        frame.Events.push_back(e);
    }
    return {std::move(frame), {}};
}

std::string InputFrame::ManyToText(const std::vector<InputFrame>& frames) {
    std::string out;
    for (const auto& frame : frames) {
        out += frame.ToText();
        out += '\n';
    }
    return out;
}

InputFrame::ManyParseResult InputFrame::ManyFromText(std::string_view text) {
    std::vector<InputFrame> frames;
    size_t line = 0;
    while (!text.empty()) {
        ++line;
        // Without a newline find gives npos, which min turns into the rest of the text. The min
        // two lines below keeps the removal within the text when the last row has no newline.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view row = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Blank rows are skipped but still counted, so reported line numbers match the file. A
        // lone "\r" from Windows line endings counts as blank.
        if (row.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        ParseResult parsed = FromText(row);
        if (!parsed.IsOk()) {
            return {std::nullopt, "line " + std::to_string(line) + ": " + parsed.Error};
        }
        frames.push_back(std::move(*parsed.Frame));
    }
    return {std::move(frames), {}};
}

} // namespace engine
