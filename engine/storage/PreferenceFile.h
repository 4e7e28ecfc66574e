#pragma once
// The on-disk form of a PreferenceStore, kept apart from the store so the format can be
// checked on its own. The file is JSON that records each entry's type:
//   {"version":1,"entries":{"HighScore":{"type":"int","value":150}}}
// Reals are written in the shortest form that reads back as the very same float.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

inline constexpr int PREFERENCE_FILE_VERSION = 1;

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceEntries = std::map<std::string, PreferenceValue, std::less<>>;

struct PreferenceParseResult {
    PreferenceEntries Entries;
    std::string Error; // why the text is not a preferences file; empty on success

    bool IsOk() const { return Error.empty(); }
};

// Accepts only the exact shape above; any stray type tag, mismatched value, out-of-range
// number or unknown version makes the whole text invalid (no half-loaded stores).
PreferenceParseResult ParsePreferences(std::string_view text);

std::string FormatPreferences(const PreferenceEntries& entries);

// JSON holds only valid UTF-8 text, so keys and text values must be.
bool IsValidUtf8(std::string_view text);

} // namespace engine
