#pragma once
// The on-disk form of a PreferenceStore, kept apart from the store so the format can be
// checked on its own. The file is JSON that records each entry's type:
//   {"version":1,"entries":{"HighScore":{"type":"int","value":150}}}
// Reals are written in the shortest form that reads back as the very same float.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

inline constexpr int PREFERENCE_FILE_VERSION = 1;

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceEntries = std::map<std::string, PreferenceValue, std::less<>>;

struct PreferenceParseResult {
    PreferenceEntries Entries;
    std::string Error; // why the text is not a preferences file at all; empty when it is
    // One line per entry that was left out: `entry "Volume" has a value that is not a
    // valid float`. The other entries are all there.
    std::vector<std::string> DroppedEntries;

    bool IsOk() const { return Error.empty(); }
};

// The document must have the shape above (an object with version 1 and an "entries"
// object), or nothing is read. Inside it, an entry with a stray type tag, a mismatched value
// or an out-of-range number is dropped and named; every good entry is kept.
PreferenceParseResult ParsePreferences(std::string_view text);

std::string FormatPreferences(const PreferenceEntries& entries);

// JSON holds only valid UTF-8 text, so keys and text values must be.
bool IsValidUtf8(std::string_view text);

} // namespace engine
