#pragma once
// JSON that comes from outside the program (files a player can edit, recordings, assets):
// parsing never throws, nesting is bounded, and numbers are taken only when they fit the
// type they are read into. Readers turn the messages into their own "file:line: ..." errors.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

// Arrays and objects nested deeper than this are refused before parsing. The deepest file we
// ship nests 12 levels (a scene's UI); the walks that follow a parse (reading fields, printing
// a value into a message, building child objects) recurse once per level, so an unbounded
// depth would let a small file overflow the stack.
inline constexpr int MAX_JSON_DEPTH = 100;

// Lets go of everything in value, leaving it null, from the leaves up: each array and object
// is emptied after its elements, so none of them is moved first (the library's destructor
// moves every element of a tree onto a list of its own before letting go of it). For trees
// read with ParseJson: it recurses once per level.
void ReleaseJson(nlohmann::json& value);

struct JsonParseResult {
    nlohmann::json Value; // null on failure
    std::string Error;    // what is wrong, with its line where known; empty on success

    bool IsOk() const { return Error.empty(); }

    JsonParseResult() = default;
    JsonParseResult(const JsonParseResult&) = default;
    JsonParseResult(JsonParseResult&&) = default;
    JsonParseResult& operator=(const JsonParseResult&) = default;
    JsonParseResult& operator=(JsonParseResult&&) = default;
    // What was read and not moved out is let go of from the leaves up.
    ~JsonParseResult() { ReleaseJson(Value); }
};

JsonParseResult ParseJson(std::string_view text, int maxDepth = MAX_JSON_DEPTH);

// The deepest nesting of arrays and objects in text (strings are skipped), and the line
// where it first goes past limit (0 when it never does).
struct JsonDepthScan {
    int Depth = 0;
    int LineOverLimit = 0;
};
JsonDepthScan ScanJsonDepth(std::string_view text, int limit = MAX_JSON_DEPTH);

// A finite number that fits the target: false (out untouched) otherwise.
bool JsonToDouble(const nlohmann::json& value, double& out);
bool JsonToFloat(const nlohmann::json& value, float& out);
bool JsonToInt(const nlohmann::json& value, int& out); // a whole number in int's range
// The text if value is a string, else empty (never throws).
std::string JsonString(const nlohmann::json& value);

} // namespace engine
