/*
 * Reads axis bindings from JSON text and keeps them in a list searched by name. LoadFile reads the
 * text and hands it to Parse, which checks the outer shape and passes each entry through ReadAxis
 * and ReadField. The readers return an error text, empty on success, and each level adds where it
 * happened: the axis, then the source. The first error ends the load, so a caller gets a complete
 * set of bindings or none.
 */
#include "engine/input/InputBindings.h"

#include "engine/core/DataFile.h"
#include "engine/core/JsonInput.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// An empty Axis means the entry was rejected and Error says why.
struct AxisParse {
    std::optional<InputAxisBinding> Axis;
    std::string Error;
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Reads a list of button names into `out`; returns an error text or empty.
std::string ReadButtons(const Json& list, std::string_view field, std::vector<InputButton>& out) {
    if (!list.is_array()) {
        return Quoted(field) + " must be a list of key names";
    }
    for (const Json& item : list) {
        if (!item.is_string()) {
            return Quoted(field) + " must be a list of key names";
        }
        const auto& name = item.get_ref<const std::string&>();
        auto button = KeyNames::ButtonFromName(name);
        // Names read before the bad one are already in the list, which does no harm because
        // ReadAxis drops the whole axis on an error.
        if (!button) {
            return "unknown key name " + Quoted(name);
        }
        out.push_back(*button);
    }
    return {};
}

std::string ReadGamepadAxis(const Json& value, InputAxisBinding& axis) {
    if (!value.is_string()) {
        return "\"gamepadAxis\" must be a gamepad axis name";
    }
    const auto& name = value.get_ref<const std::string&>();
    axis.GamepadAxis = KeyNames::GamepadAxisFromName(name);
    return axis.GamepadAxis ? std::string{} : "unknown gamepad axis name " + Quoted(name);
}

std::string ReadDeadZone(const Json& value, InputAxisBinding& axis) {
    float deadZone = 0.0f;
    // The upper bound is excluded because a dead zone of 1 would leave no stick travel to report.
    if (!JsonToFloat(value, deadZone) || deadZone < 0.0f || deadZone >= 1.0f) {
        return "\"deadZone\" must be a number from 0 up to (not including) 1";
    }
    axis.DeadZone = deadZone;
    return {};
}

std::string ReadField(const std::string& key, const Json& value, InputAxisBinding& axis) {
    // ReadAxis has already checked and stored the name; it is accepted here only so that it does
    // not end up as an unknown field.
    if (key == "name") {
        return {};
    }
    if (key == "positive") {
        return ReadButtons(value, key, axis.Positive);
    }
    if (key == "negative") {
        return ReadButtons(value, key, axis.Negative);
    }
    if (key == "gamepadAxis") {
        return ReadGamepadAxis(value, axis);
    }
    if (key == "deadZone") {
        return ReadDeadZone(value, axis);
    }
    if (key == "invert") {
        if (!value.is_boolean()) {
            return "\"invert\" must be true or false";
        }
        axis.IsInverted = value.get<bool>();
        return {};
    }
    // Unknown fields are errors, so a misspelt optional one such as "deadzone" is reported and
    // does not silently leave the default in force.
    return "unknown field " + Quoted(key);
}

AxisParse ReadAxis(const Json& entry, size_t index) {
    // Until the name is known, errors give the position counted from 1: index 0 is "axis #1".
    const std::string where = "axis #" + std::to_string(index + 1);
    if (!entry.is_object()) {
        return {std::nullopt, where + ": must be an object"};
    }
    auto name = entry.find("name");
    // The type is tested before get_ref, which throws when the value is not a string.
    if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        return {std::nullopt, where + ": needs a \"name\" text"};
    }
    InputAxisBinding axis;
    axis.Name = name->get<std::string>();
    for (const auto& [key, value] : entry.items()) {
        std::string error = ReadField(key, value, axis);
        if (!error.empty()) {
            return {std::nullopt, "axis " + Quoted(axis.Name) + ": " + error};
        }
    }
    // An axis that nothing feeds could only ever read 0, so it is rejected at load time.
    if (axis.Positive.empty() && axis.Negative.empty() && !axis.GamepadAxis) {
        return {std::nullopt, "axis " + Quoted(axis.Name) + ": has no buttons and no gamepad axis"};
    }
    return {std::move(axis), {}};
}

InputBindings::LoadResult Failure(std::string_view source, const std::string& message) {
    return {std::nullopt, std::string(source) + ": " + message};
}

} // namespace

InputBindings::LoadResult InputBindings::Parse(std::string_view jsonText,
                                               std::string_view sourceName) {
    const JsonParseResult parsed = ParseJson(jsonText);
    if (!parsed.IsOk()) {
        return Failure(sourceName, "not valid JSON: " + parsed.Error);
    }
    const Json& root = parsed.Value;
    // The order matters: on a const object, operator[] must not be used with a missing key, so
    // contains goes first.
    if (!root.is_object() || !root.contains("axes") || !root["axes"].is_array()) {
        return Failure(sourceName, "expected an object with an \"axes\" list");
    }
    InputBindings bindings;
    const Json& axes = root.at("axes");
    for (size_t i = 0; i < axes.size(); ++i) {
        AxisParse parsed = ReadAxis(axes[i], i);
        if (!parsed.Axis) {
            return Failure(sourceName, parsed.Error);
        }
        // Set would replace the earlier axis without a word, so duplicates have to be caught
        // before it is called.
        if (bindings.Find(parsed.Axis->Name)) {
            return Failure(sourceName, "axis " + Quoted(parsed.Axis->Name) + ": defined twice");
        }
        bindings.Set(std::move(*parsed.Axis));
    }
    return {std::move(bindings), {}};
}

InputBindings::LoadResult InputBindings::LoadFile(const std::filesystem::path& path) {
    const DataFileResult read = ReadDataFile(path, MAX_FILE_BYTES);
    if (!read.IsOk()) {
        return {std::nullopt, read.Error};
    }
    return Parse(read.Text, path.string());
}

// A replaced axis keeps its place in the list. Either way, pointers obtained from Find should be
// looked up again afterwards, since growing the vector can move its elements.
void InputBindings::Set(InputAxisBinding axis) {
    for (auto& existing : _axes) {
        if (existing.Name == axis.Name) {
            existing = std::move(axis);
            return;
        }
    }
    _axes.push_back(std::move(axis));
}

// Names must match exactly, including case. The search is linear, and null means there is no such
// axis.
const InputAxisBinding* InputBindings::Find(std::string_view name) const {
    for (const auto& axis : _axes) {
        if (axis.Name == name) {
            return &axis;
        }
    }
    return nullptr;
}

} // namespace engine
