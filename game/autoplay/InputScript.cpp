/*
 * Turns the text of a timed script into a list of actions sorted by time, or into one error that
 * names the file and line. LoadInputScript reads the file and passes its text to ParseInputScript,
 * which checks what a line can prove alone: numbers, ranges, verbs and key names. Axis and object
 * names need the running game, so CheckScriptAxes and CheckScriptControls test them on the parsed
 * list through a callback. The line number kept in each action lets those later checks still point
 * into the file.
 */
#include "game/autoplay/InputScript.h"

#include "engine/input/KeyNames.h"
#include "engine/storage/FileIO.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace game {
namespace {

bool ParseNumber(const std::string& text, double& out) {
    // On empty text strtod leaves end at the terminating zero, so without this test an empty word
    // would read as 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "1.5s" stops at the s and is refused. Infinity and NaN are
    // refused here because NaN would slip through the callers' range tests, where each comparison
    // with it is false.
    return *end == '\0' && std::isfinite(out);
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    // Blank text must leave here, since substr from npos would throw.
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

InputScriptResult ParseInputScript(const std::string& text, const std::string& file) {
    InputScriptResult result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // number is captured by reference, so the message names the line being read. Clearing the
    // actions keeps a failed parse from handing out half a script.
    auto fail = [&](const std::string& what) {
        result.Error = file + ":" + std::to_string(number) + ": " + what;
        result.Actions.clear();
        return result;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A '#' cuts the line wherever it stands, so a name in a script cannot contain one.
        const size_t hash = line.find('#');
        line = Trim(hash == std::string::npos ? line : line.substr(0, hash));
        if (line.empty()) {
            continue;
        }
        std::istringstream words(line);
        std::string time, verb;
        words >> time >> verb;
        ScriptAction action;
        action.Line = number;
        if (!ParseNumber(time, action.Time) || action.Time < 0) {
            return fail("a line starts with its time in seconds (0 or more), not '" + time + "'");
        }
        std::string rest;
        // The rest of the line is taken whole because names may hold spaces: "2 click Start
        // Button" gives the target "Start Button".
        std::getline(words, rest);
        rest = Trim(rest);
        if (verb == "stick") {
            action.Kind = ScriptAction::EKind::Stick;
            if (!ParseNumber(rest, action.Value) || action.Value < -1 || action.Value > 1) {
                return fail("'stick' takes a value from -1 to 1, not '" + rest + "'");
            }
        } else if (verb == "press" || verb == "key" || verb == "click") {
            action.Kind = verb == "press" ? ScriptAction::EKind::Press
                          : verb == "key" ? ScriptAction::EKind::Key
                                          : ScriptAction::EKind::Click;
            if (rest.empty()) {
                return fail("'" + verb + "' needs a name");
            }
            if (verb == "key" && !engine::KeyNames::ScancodeFromName(rest)) {
                return fail("unknown key '" + rest +
                            "' (key names as in bindings.json: P, "
                            "Escape, Space, Left, ...)");
            }
            action.Target = rest;
        } else if (verb == "hold") {
            action.Kind = ScriptAction::EKind::Hold;
            // The duration is the last word and all before it is the axis: "Move Left 0.5" splits
            // into "Move Left" and 0.5. A lone word has no space to split at and is refused.
            const size_t space = rest.find_last_of(" \t");
            if (space == std::string::npos || !ParseNumber(rest.substr(space + 1), action.Value) ||
                action.Value <= 0) {
                return fail("'hold' takes an axis and a duration in seconds");
            }
            action.Target = Trim(rest.substr(0, space));
        } else {
            return fail("unknown action '" + verb + "' (stick, press, hold, key or click)");
        }
        result.Actions.push_back(action);
    }
    // Lines may stand in any order in the file. Two actions at 2 seconds keep their file order,
    // which matters when both set the stick.
    std::stable_sort(result.Actions.begin(), result.Actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.Time < b.Time; });
    return result;
}

InputScriptResult LoadInputScript(const std::string& path) {
    engine::ReadResult read = engine::ReadTextFile(path, MAX_INPUT_SCRIPT_BYTES);
    if (!read.IsOk()) {
        InputScriptResult result;
        result.IsMissing = read.IsMissing;
        // Error is filled for a missing file too, because IsOk looks at nothing else.
        result.Error = read.IsMissing ? path + ": no such file" : read.Error;
        return result;
    }
    return ParseInputScript(read.Text, path);
}

std::string CheckScriptAxes(const std::vector<ScriptAction>& actions, const std::string& file,
                            const std::function<bool(const std::string&)>& isAxis) {
    // The list is in time order, so the action reported is the earliest in time, which need not be
    // the highest in the file.
    for (const ScriptAction& a : actions) {
        const bool namesAxis =
            a.Kind == ScriptAction::EKind::Press || a.Kind == ScriptAction::EKind::Hold;
        if (namesAxis && !isAxis(a.Target)) {
            return file + ":" + std::to_string(a.Line) + ": no input axis named '" + a.Target +
                   "' in bindings.json";
        }
    }
    return {};
}

std::string CheckScriptControls(const std::vector<ScriptAction>& actions, const std::string& file,
                                const std::function<bool(const std::string&)>& isObject) {
    for (const ScriptAction& a : actions) {
        if (a.Kind == ScriptAction::EKind::Click && !isObject(a.Target)) {
            return file + ":" + std::to_string(a.Line) + ": no object named '" + a.Target +
                   "' in the scene to click";
        }
    }
    return {};
}

} // namespace game
