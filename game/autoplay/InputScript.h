#pragma once
// Timed input for headless runs: a small text format, one action per line.
//
//   # comments start with '#'; blank lines are ignored
//   <seconds> stick <value>            the joystick's horizontal value in [-1, 1] from then on
//   <seconds> press <Axis>             press the axis's first key for one frame
//   <seconds> hold <Axis> <seconds>    hold the axis's first key that long
//   <seconds> key <KeyName>            press and release a key by name (P, Escape, ...)
//   <seconds> click <Object Name>      press and release the UI control on that object
//
// Times are real seconds since the first round started (the start control was pressed);
// headless runs step a fixed 1/60 s per frame, so a script means the same thing every run,
// and it can also resume a paused game (game time stands still while paused).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct ScriptAction {
    enum class EKind { Stick, Press, Hold, Key, Click };
    double Time = 0.0;
    EKind Kind = EKind::Stick;
    std::string Target; // axis, key or object name
    double Value = 0.0; // stick value, or hold duration
    int Line = 0;
};

// Scripts are typed by hand; a larger file is a mistake, not a script.
inline constexpr std::size_t MAX_INPUT_SCRIPT_BYTES = 16u * 1024u * 1024u;

struct InputScriptResult {
    std::vector<ScriptAction> Actions; // in time order (stable for equal times)
    std::string Error;                 // "file:line: what is wrong"
    bool IsMissing = false;            // the file is not there at all
    bool IsOk() const { return Error.empty(); }
};

// Checks everything a line says by itself, key names included.
InputScriptResult ParseInputScript(const std::string& text, const std::string& file);
InputScriptResult LoadInputScript(const std::string& path);

// What only the running game knows: the axes "press" and "hold" name, and the objects
// "click" names. Empty when all is there, else "file:line: ..." for the first that is not.
std::string CheckScriptAxes(const std::vector<ScriptAction>& actions, const std::string& file,
                            const std::function<bool(const std::string&)>& isAxis);
std::string CheckScriptControls(const std::vector<ScriptAction>& actions, const std::string& file,
                                const std::function<bool(const std::string&)>& isObject);

} // namespace game
