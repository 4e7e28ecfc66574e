/*
 * Turns the JSON text of a controller definition into a read-only AnimatorController or a single
 * error message. FromFile reads the text and hands it to FromString, which parses the JSON, has a
 * Parser check and copy it into a Parsed, then moves the lists into a new controller and calls its
 * Index(). The Parser takes the lists in the order they depend on each other and turns names into
 * list positions as it goes. Checks return bool, and a false runs straight up to FromString while
 * the message waits in the Parser.
 */
#include "engine/animation/AnimatorControllerLoader.h"

#include "engine/core/DataFile.h"
#include "engine/core/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine::animation {
namespace {

using Json = nlohmann::json;
using Controller = AnimatorController;
using ParamType = Controller::Parameter::Type;
using Op = Controller::Condition::Op;

// Stands for any source state in a transition's "from". ParseState refuses it as a state name, so
// the two cannot be confused.
constexpr std::string_view ANY_STATE = "*";

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Names a list element for error messages: "keys" and 2 give keys[2]. Callers chain the results,
// as in clips[0] ("Run"): tracks[1]: keys[2].
std::string Indexed(std::string_view list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// A number that a float can hold.
bool IsFloat(const Json& j) {
    // The comparison is made as a double, so 1e39 is refused here instead of overflowing in a
    // conversion to float.
    return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

bool IsInt(const Json& j) {
    if (!j.is_number()) {
        return false;
    }
    const double v = j.get<double>();
    // Judges the value, not how it is written: 3.0 passes as a whole number and 2.5 fails. The
    // range test keeps later casts to int within what an int can hold.
    return v == std::floor(v) && v >= std::numeric_limits<int>::min() &&
           v <= std::numeric_limits<int>::max();
}

// Everything a file describes, before it becomes a controller.
struct Parsed {
    // The clip, state and parameter indices kept in states, transitions and conditions are
    // positions in these lists. Elements are therefore only appended, and the lists move into the
    // controller in the same order.
    std::vector<Controller::Parameter> Parameters;
    std::vector<AnimationClip> Clips;
    std::vector<Controller::State> States;
    std::vector<Controller::Transition> Transitions;
    std::size_t DefaultState = 0;
};

// Walks the JSON tree; the first problem found stops it and is kept in Error().
class Parser {
public:
    bool Parse(const Json& root, Parsed& out);
    const std::string& Error() const { return _error; }

private:
    // Keeps the message and always returns false, so a check can be written as a condition ||
    // Fail(...). It copies the text of where, which often views a temporary string that is gone
    // after the call.
    bool Fail(std::string_view where, std::string_view what) {
        _error = where.empty() ? std::string(what) : std::string(where) + ": " + std::string(what);
        return false;
    }

    bool CheckKeys(const Json& obj, std::string_view where,
                   std::initializer_list<std::string_view> allowed);
    bool IsObject(const Json& j, std::string_view where) {
        return j.is_object() || Fail(where, "expected an object");
    }
    // The four member readers share one contract: a member of the wrong JSON type, null included,
    // is an error, while an absent one is accepted unless bRequired is set. On absence the string,
    // number and bool readers leave out untouched, so callers put the default there first.
    bool ArrayMember(const Json& obj, const char* key, std::string_view where, const Json*& out);
    bool StringMember(const Json& obj, const char* key, std::string_view where, bool bRequired,
                      std::string& out);
    bool NumberMember(const Json& obj, const char* key, std::string_view where, float& out);
    bool BoolMember(const Json& obj, const char* key, std::string_view where, bool& out);

    bool ParseParameter(const Json& j, std::string_view where, Parsed& out);
    bool ParseClip(const Json& j, std::string_view where, Parsed& out);
    bool ParseTrack(const Json& j, std::string_view where, AnimationTrack& track);
    bool ParseKey(const Json& j, std::string_view where, AnimationTrack& track);
    bool ParseState(const Json& j, std::string_view where, Parsed& out);
    bool ParseTransition(const Json& j, std::string_view where, Parsed& out);
    bool ParseCondition(const Json& j, std::string_view where, const Parsed& in,
                        Controller::Condition& out);
    bool FindState(const Parsed& in, const std::string& name, std::string_view where,
                   std::size_t& out);

    std::string _error;
};

// Refuses misspelt keys, which would otherwise pass as absent and quietly leave a default in
// place: "lop": false must not result in a looping state. "comment" is accepted in every object
// and its value is ignored, whatever its type.
bool Parser::CheckKeys(const Json& obj, std::string_view where,
                       std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : obj.items()) {
        bool bKnown = key == "comment";
        for (std::string_view a : allowed) {
            bKnown = bKnown || key == a;
        }
        if (!bKnown) {
            return Fail(where, "unknown key " + Quote(key));
        }
    }
    return true;
}

bool Parser::ArrayMember(const Json& obj, const char* key, std::string_view where,
                         const Json*& out) {
    // Stands in for an absent list. It is static because out still points to it after the return;
    // in the other case out points into obj, which must outlive its use.
    static const Json EMPTY = Json::array();
    const auto it = obj.find(key);
    out = it == obj.end() ? &EMPTY : &*it;
    return out->is_array() || Fail(where, Quote(key) + " must be a list");
}

bool Parser::StringMember(const Json& obj, const char* key, std::string_view where, bool bRequired,
                          std::string& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        return !bRequired || Fail(where, "missing " + Quote(key));
    }
    if (!it->is_string()) {
        return Fail(where, Quote(key) + " must be a string");
    }
    out = it->get<std::string>();
    return true;
}

bool Parser::NumberMember(const Json& obj, const char* key, std::string_view where, float& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        return true;
    }
    if (!IsFloat(*it)) {
        return Fail(where, Quote(key) + " must be a number");
    }
    out = it->get<float>();
    return true;
}

bool Parser::BoolMember(const Json& obj, const char* key, std::string_view where, bool& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        return true;
    }
    if (!it->is_boolean()) {
        return Fail(where, Quote(key) + " must be true or false");
    }
    out = it->get<bool>();
    return true;
}

// The order matters: states look up clips, the default state and transitions look up states, and
// conditions look up parameters, all in what out already holds. Reading a list before the one it
// refers to would report valid names as unknown.
bool Parser::Parse(const Json& root, Parsed& out) {
    if (!IsObject(root, "top level") ||
        !CheckKeys(root, "top level",
                   {"parameters", "clips", "states", "defaultState", "transitions"})) {
        return false;
    }
    const Json* list = nullptr;
    if (!ArrayMember(root, "parameters", "top level", list)) {
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!ParseParameter((*list)[i], Indexed("parameters", i), out)) {
            return false;
        }
    }
    if (!ArrayMember(root, "clips", "top level", list)) {
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!ParseClip((*list)[i], Indexed("clips", i), out)) {
            return false;
        }
    }
    if (!ArrayMember(root, "states", "top level", list)) {
        return false;
    }
    // An absent list and an empty one both end up here. DefaultState is an index, so without
    // states even its initial 0 would point at nothing.
    if (list->empty()) {
        return Fail("states", "a controller needs at least one state");
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!ParseState((*list)[i], Indexed("states", i), out)) {
            return false;
        }
    }
    std::string defaultState;
    if (!StringMember(root, "defaultState", "top level", false, defaultState)) {
        return false;
    }
    // An absent or empty "defaultState" skips the lookup and leaves DefaultState at 0, the first
    // state in the file.
    if (!defaultState.empty() && !FindState(out, defaultState, "defaultState", out.DefaultState)) {
        return false;
    }
    if (!ArrayMember(root, "transitions", "top level", list)) {
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!ParseTransition((*list)[i], Indexed("transitions", i), out)) {
            return false;
        }
    }
    return true;
}

bool Parser::ParseParameter(const Json& j, std::string_view where, Parsed& out) {
    Controller::Parameter p;
    std::string type;
    if (!IsObject(j, where) || !CheckKeys(j, where, {"name", "type", "default"}) ||
        !StringMember(j, "name", where, true, p.Name) ||
        !StringMember(j, "type", where, true, type)) {
        return false;
    }
    const std::string at = std::string(where) + " (" + Quote(p.Name) + ")";
    if (p.Name.empty()) {
        return Fail(where, "parameter names cannot be empty");
    }
    // Lookups by name stop at the first match, so a second parameter of the same name could not be
    // reached.
    for (const auto& other : out.Parameters) {
        if (other.Name == p.Name) {
            return Fail(at, "duplicate parameter name");
        }
    }
    const auto def = j.find("default");
    const bool bHasDefault = def != j.end();
    if (type == "float") {
        p.Kind = ParamType::Float;
        if (!NumberMember(j, "default", at, p.DefaultFloat)) {
            return false;
        }
    } else if (type == "int") {
        p.Kind = ParamType::Int;
        // NumberMember is not used here because it would pass the value through a float, which
        // cannot hold every int above 16777216 exactly.
        if (bHasDefault && !IsInt(*def)) {
            return Fail(at, "\"default\" must be a whole number");
        }
        p.DefaultInt = bHasDefault ? static_cast<int>(def->get<double>()) : 0;
    } else if (type == "bool") {
        p.Kind = ParamType::Bool;
        if (!BoolMember(j, "default", at, p.DefaultBool)) {
            return false;
        }
    } else if (type == "trigger") {
        p.Kind = ParamType::Trigger;
        // The key itself is the error, so even "default": false is refused.
        if (bHasDefault) {
            return Fail(at, "a trigger has no default: it always starts unset");
        }
    } else {
        return Fail(at, "unknown parameter type " + Quote(type) +
                            " (expected float, int, bool or trigger)");
    }
    out.Parameters.push_back(std::move(p));
    return true;
}

// Reads the tracks before the length, because the time of the last key is both the default length
// and the shortest one allowed.
bool Parser::ParseClip(const Json& j, std::string_view where, Parsed& out) {
    AnimationClip clip;
    if (!IsObject(j, where) || !CheckKeys(j, where, {"name", "length", "tracks"}) ||
        !StringMember(j, "name", where, true, clip.Name)) {
        return false;
    }
    const std::string at = std::string(where) + " (" + Quote(clip.Name) + ")";
    for (const auto& other : out.Clips) {
        if (other.Name == clip.Name) {
            return Fail(at, "duplicate clip name");
        }
    }
    const Json* tracks = nullptr;
    if (!ArrayMember(j, "tracks", at, tracks)) {
        return false;
    }
    // Starting at 0 gives a clip without tracks the length 0, and makes a negative "length" fail
    // the check below even then.
    float lastKey = 0.0f;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        AnimationTrack track;
        if (!ParseTrack((*tracks)[i], at + ": " + Indexed("tracks", i), track)) {
            return false;
        }
        lastKey = std::max(lastKey, track.LastKeyTime());
        clip.Tracks.push_back(std::move(track));
    }
    // NumberMember overwrites this if "length" is present. With the last key at 0.5, leaving
    // "length" out gives 0.5, a length of 0.8 is accepted and 0.4 is an error.
    clip.Length = lastKey;
    if (!NumberMember(j, "length", at, clip.Length)) {
        return false;
    }
    if (clip.Length < lastKey) {
        return Fail(at, "\"length\" " + std::to_string(clip.Length) +
                            " is shorter than its last key at " + std::to_string(lastKey));
    }
    out.Clips.push_back(std::move(clip));
    return true;
}

bool Parser::ParseTrack(const Json& j, std::string_view where, AnimationTrack& track) {
    std::string property;
    std::string mode;
    if (!IsObject(j, where) ||
        !CheckKeys(j, where, {"path", "property", "interpolation", "keys"}) ||
        !StringMember(j, "path", where, false, track.Path) ||
        !StringMember(j, "property", where, true, property) ||
        !StringMember(j, "interpolation", where, false, mode)) {
        return false;
    }
    const auto parsed = AnimationTrack::ParseProperty(property);
    if (!parsed) {
        return Fail(where, "unknown property " + Quote(property));
    }
    track.Target = *parsed;
    const bool bDiscrete = AnimationTrack::IsDiscrete(track.Target);
    // Without an explicit mode, discrete properties step and the others are linear. "step" may be
    // chosen for both kinds, "linear" only for those that are not discrete.
    if (mode.empty()) {
        mode = bDiscrete ? "step" : "linear";
    }
    if (mode == "step") {
        track.Mode = AnimationTrack::Interpolation::Step;
    } else if (mode == "linear" && !bDiscrete) {
        track.Mode = AnimationTrack::Interpolation::Linear;
    } else if (mode == "linear") {
        return Fail(where, Quote(property) + " cannot be interpolated: it always steps");
    } else {
        return Fail(where, "unknown interpolation " + Quote(mode) + " (expected step or linear)");
    }
    const Json* keys = nullptr;
    if (!ArrayMember(j, "keys", where, keys)) {
        return false;
    }
    if (keys->empty()) {
        return Fail(where, "a track needs at least one key");
    }
    for (std::size_t i = 0; i < keys->size(); ++i) {
        if (!ParseKey((*keys)[i], std::string(where) + ": " + Indexed("keys", i), track)) {
            return false;
        }
    }
    return true;
}

// Appends one time and one value to the track. Sprite frame names go to Frames and other values to
// Values, so element i of Times belongs to element i of the list that the target uses. Both are
// appended after the last check, so a refused key adds nothing.
bool Parser::ParseKey(const Json& j, std::string_view where, AnimationTrack& track) {
    float time = -1.0f;
    if (!IsObject(j, where) || !CheckKeys(j, where, {"time", "value"}) ||
        !NumberMember(j, "time", where, time)) {
        return false;
    }
    // An absent "time" leaves the -1 from above and gets the same message as a negative one.
    if (!j.contains("time") || time < 0.0f) {
        return Fail(where, "\"time\" must be a number of seconds, zero or more");
    }
    // Times must strictly increase: after a key at 0.5 the next may be at 0.6, but not at 0.5
    // again. The comparison is between floats, so two times that round to the same float count as
    // equal.
    if (!track.Times.empty() && time <= track.Times.back()) {
        return Fail(where, "keys not sorted: each key's time must be later than the one before");
    }
    const auto value = j.find("value");
    if (value == j.end()) {
        return Fail(where, "missing \"value\"");
    }
    switch (track.Target) {
    case AnimationTrack::Property::SpriteFrame:
        if (!value->is_string()) {
            return Fail(where, "a sprite key's \"value\" must be a frame name");
        }
        track.Frames.push_back(value->get<std::string>());
        break;
    case AnimationTrack::Property::Active:
        if (!value->is_boolean()) {
            return Fail(where, "an active key's \"value\" must be true or false");
        }
        track.Values.push_back(value->get<bool>() ? 1.0f : 0.0f);
        break;
    default:
        if (!IsFloat(*value)) {
            return Fail(where, "\"value\" must be a number");
        }
        track.Values.push_back(value->get<float>());
        break;
    }
    track.Times.push_back(time);
    return true;
}

bool Parser::ParseState(const Json& j, std::string_view where, Parsed& out) {
    Controller::State state;
    std::string clip;
    if (!IsObject(j, where) || !CheckKeys(j, where, {"name", "clip", "speed", "loop"}) ||
        !StringMember(j, "name", where, true, state.Name)) {
        return false;
    }
    const std::string at = std::string(where) + " (" + Quote(state.Name) + ")";
    if (state.Name.empty() || state.Name == ANY_STATE) {
        return Fail(at, "a state needs a name other than \"\" and \"*\"");
    }
    for (const auto& other : out.States) {
        if (other.Name == state.Name) {
            return Fail(at, "duplicate state name");
        }
    }
    if (!StringMember(j, "clip", at, false, clip) || !NumberMember(j, "speed", at, state.Speed) ||
        !BoolMember(j, "loop", at, state.IsLooping)) {
        return false;
    }
    // Both ends are allowed, so 0 is a valid speed. The message spells out the value of MAX_SPEED
    // and must change with it.
    if (state.Speed < 0.0f || state.Speed > Controller::State::MAX_SPEED) {
        return Fail(at, "\"speed\" must be from 0 to 1000");
    }
    // Tests for the key rather than for an empty string. A state without "clip" animates nothing,
    // while "clip": "" is looked up like other names and fails if no clip is called that.
    if (j.contains("clip")) {
        for (std::size_t i = 0; i < out.Clips.size() && !state.ClipIndex; ++i) {
            if (out.Clips[i].Name == clip) {
                state.ClipIndex = i;
            }
        }
        if (!state.ClipIndex) {
            return Fail(at, "unknown clip " + Quote(clip));
        }
    }
    out.States.push_back(std::move(state));
    return true;
}

bool Parser::FindState(const Parsed& in, const std::string& name, std::string_view where,
                       std::size_t& out) {
    for (std::size_t i = 0; i < in.States.size(); ++i) {
        if (in.States[i].Name == name) {
            out = i;
            return true;
        }
    }
    return Fail(where, "unknown state " + Quote(name));
}

// Resolves both ends to indices into out.States, then reads the options and conditions. The states
// are complete by now, so a transition may name one at any position, including the state it starts
// from.
bool Parser::ParseTransition(const Json& j, std::string_view where, Parsed& out) {
    Controller::Transition t;
    std::string from;
    std::string to;
    if (!IsObject(j, where) ||
        !CheckKeys(
            j, where,
            {"from", "to", "conditions", "exitTime", "canInterrupt", "canTransitionToSelf"}) ||
        !StringMember(j, "from", where, true, from) || !StringMember(j, "to", where, true, to)) {
        return false;
    }
    // Uses the names as written, before they are looked up, so an error about an unknown state
    // also shows which transition it is in.
    const std::string at = std::string(where) + " (" + from + " -> " + to + ")";
    std::size_t fromIndex = 0;
    if (from != ANY_STATE) {
        if (!FindState(out, from, at, fromIndex)) {
            return false;
        }
        t.From = fromIndex;
    }
    if (!FindState(out, to, at, t.To) || !BoolMember(j, "canInterrupt", at, t.CanInterrupt) ||
        !BoolMember(j, "canTransitionToSelf", at, t.CanTransitionToSelf)) {
        return false;
    }
    // The key is tested first because an exit time of 0 is valid and differs from having none:
    // t.ExitTime must stay empty when the key is absent.
    if (j.contains("exitTime")) {
        float exitTime = 0.0f;
        if (!NumberMember(j, "exitTime", at, exitTime)) {
            return false;
        }
        if (exitTime < 0.0f) {
            return Fail(at, "\"exitTime\" must be zero or more");
        }
        t.ExitTime = exitTime;
    }
    const Json* conditions = nullptr;
    if (!ArrayMember(j, "conditions", at, conditions)) {
        return false;
    }
    for (std::size_t i = 0; i < conditions->size(); ++i) {
        Controller::Condition c;
        if (!ParseCondition((*conditions)[i], at + ": " + Indexed("conditions", i), out, c)) {
            return false;
        }
        t.Conditions.push_back(c);
    }
    out.Transitions.push_back(std::move(t));
    return true;
}

// Finds the parameter first, because its kind decides which tests and values are allowed, and
// stores its position in in.Parameters.
bool Parser::ParseCondition(const Json& j, std::string_view where, const Parsed& in,
                            Controller::Condition& out) {
    std::string name;
    std::string op;
    if (!IsObject(j, where) || !CheckKeys(j, where, {"parameter", "op", "value"}) ||
        !StringMember(j, "parameter", where, true, name) ||
        !StringMember(j, "op", where, false, op)) {
        return false;
    }
    const Controller::Parameter* param = nullptr;
    for (std::size_t i = 0; i < in.Parameters.size() && !param; ++i) {
        if (in.Parameters[i].Name == name) {
            param = &in.Parameters[i];
            out.ParameterIndex = i;
        }
    }
    if (!param) {
        return Fail(where, "unknown parameter " + Quote(name));
    }
    const auto value = j.find("value");
    const bool bHasValue = value != j.end();
    switch (param->Kind) {
    case ParamType::Trigger:
        // A trigger may leave "op" out, but a bool must spell out "true" or "false". Neither takes
        // a "value", even one that would agree with the test.
        if ((!op.empty() && op != "trigger") || bHasValue) {
            return Fail(where, Quote(name) + " is a trigger: its only test is \"trigger\"");
        }
        out.Test = Op::Trigger;
        return true;
    case ParamType::Bool:
        if ((op != "true" && op != "false") || bHasValue) {
            return Fail(where, Quote(name) + " is a bool: test it with \"true\" or \"false\"");
        }
        out.Test = op == "true" ? Op::IsTrue : Op::IsFalse;
        return true;
    default:
        break;
    }
    if (op == "greater") {
        out.Test = Op::Greater;
    } else if (op == "less") {
        out.Test = Op::Less;
    } else if (op == "equals") {
        out.Test = Op::Equals;
    } else if (op == "notEquals") {
        out.Test = Op::NotEquals;
    } else {
        return Fail(where, "unknown test " + Quote(op) + " for the number " + Quote(name) +
                               " (expected greater, less, equals or notEquals)");
    }
    if (!bHasValue || !IsFloat(*value)) {
        return Fail(where, "\"value\" must be a number");
    }
    const double v = value->get<double>();
    if (param->Kind == ParamType::Int && !IsInt(*value)) {
        return Fail(where, Quote(name) + " is an int: compare it with a whole number");
    }
    // An int parameter gets both thresholds, but the int one is exact: 16777217 turns into
    // 16777216 as a float. For a float parameter IntThreshold is 0.
    out.Threshold = static_cast<float>(v);
    out.IntThreshold = param->Kind == ParamType::Int ? static_cast<int>(v) : 0;
    return true;
}

} // namespace

// A missing file gets a message built from its path, while other read errors are passed on as
// ReadDataFile words them. The path also becomes the controller's source name.
ControllerLoadResult AnimatorControllerLoader::FromFile(const std::filesystem::path& path) {
    DataFileResult read = ReadDataFile(path);
    if (!read.IsOk()) {
        return {nullptr, read.IsMissing ? path.string() + ": cannot open the file" : read.Error};
    }
    return FromString(read.Text, path.string());
}

ControllerLoadResult AnimatorControllerLoader::FromString(std::string_view text,
                                                          std::string_view sourceName) {
    const std::string source(sourceName);
    // Exceptions derived from std::exception that are thrown while parsing or building become an
    // error result, so callers handle them like other load failures.
    try {
        const JsonParseResult json = ParseJson(text);
        if (!json.IsOk()) {
            return {nullptr, source + ": not valid JSON: " + json.Error};
        }
        const Json& root = json.Value;
        Parsed parsed;
        Parser parser;
        if (!parser.Parse(root, parsed)) {
            return {nullptr, source + ": " + parser.Error()};
        }
        auto controller = std::make_shared<AnimatorController>();
        controller->_sourceName = source;
        controller->_parameters = std::move(parsed.Parameters);
        controller->_clips = std::move(parsed.Clips);
        controller->_states = std::move(parsed.States);
        controller->_transitions = std::move(parsed.Transitions);
        controller->_defaultState = parsed.DefaultState;
        // Must come after the lists are moved in, since the lookup tables are built from them and
        // would not follow later changes. Once returned, the controller is const to its users.
        controller->Index();
        return {std::move(controller), {}};
    } catch (const std::exception& e) {
        return {nullptr, source + ": " + e.what()};
    }
}

} // namespace engine::animation
