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

struct InputScriptResult {
    std::vector<ScriptAction> Actions; // in time order (stable for equal times)
    std::string Error;                 // "file:line: what is wrong"
    bool IsOk() const { return Error.empty(); }
};

InputScriptResult ParseInputScript(const std::string& text, const std::string& file);
InputScriptResult LoadInputScript(const std::string& path);

} // namespace game
