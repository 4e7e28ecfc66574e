/*
 * Turns the bytes of a key = text file into a table, going line by line in a single pass. Each
 * line is cut out, stripped of its line ending and outer blanks, and then put through a chain of
 * checks: encoding, the equals sign, the key, the escapes, and last whether the key is new. The
 * first check that fails adds one error and ends the work on that line. A line that passes them
 * all goes into both Entries and Order, so the two hold the same keys.
 */
#include "engine/localization/StringTableFile.h"

#include "engine/text/Utf8.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::string_view WHITESPACE = " \t";

// Gives a view into the caller's text, not a copy, so the result lives no longer than that text. A
// string of blanks gives an empty view.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(WHITESPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(WHITESPACE);
    return s.substr(first, last - first + 1);
}

// True when decoding and encoding again would give the same bytes: no malformed sequence.
// The decoder takes only shortest forms, so what it reads encodes back to itself, and a
// U+FFFD it gives is either one written as such or a malformed part.
bool IsValidUtf8(std::string_view text) {
    constexpr std::string_view WRITTEN_REPLACEMENT = "\xEF\xBF\xBD";
    size_t index = 0;
    while (index < text.size()) {
        const size_t start = index;
        if (utf8_detail::Next(text, index) == REPLACEMENT_CHARACTER &&
            text.substr(start, index - start) != WRITTEN_REPLACEMENT) {
            return false;
        }
    }
    return true;
}

// "\n" is a line break and "\\" a backslash; anything else after a backslash is an error.
bool Unescape(std::string_view raw, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (i + 1 >= raw.size()) {
            error = "the text ends with a lone '\\' (write '\\\\' for a backslash)";
            return false;
        }
        const char next = raw[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == '\\') {
            out += '\\';
        } else {
            error = std::string("unknown escape '\\") + next +
                    "' (only '\\n' for a line break and '\\\\' for a backslash)";
            return false;
        }
    }
    return true;
}

} // namespace

bool IsValidStringKey(std::string_view key) {
    // Explicit ranges keep the answer independent of the C locale and refuse bytes outside ASCII.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

StringTableFile ParseStringTable(std::string_view text, std::string_view fileName) {
    StringTableFile table;
    std::map<std::string, int, std::less<>> firstLine;
    // The byte order mark has to go first, or it would become part of the first line and spoil its
    // key.
    if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM) {
        text.remove_prefix(UTF8_BOM.size());
    }
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // find gives npos on the last line; min turns that into the end of the text, which the
        // checks below use to stop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Files with CRLF endings leave a '\r' here, which Trim would not remove because it strips
        // spaces and tabs alone.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        auto fail = [&](const std::string& what) {
            table.Errors.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " +
                                   what);
        };
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#') {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        if (!IsValidUtf8(content)) {
            // The first '=' splits the line, so "a = b = c" gives key "a" and text "b = c". A line
            // "a =" is accepted with an empty text.
            fail("the line is not valid UTF-8 text");
        } else if (const size_t equals = content.find('='); equals == std::string_view::npos) {
            fail("expected 'key = text', found no '='");
        } else {
            const std::string_view key = Trim(content.substr(0, equals));
            std::string value;
            std::string error;
            if (!IsValidStringKey(key)) {
                fail("'" + std::string(key) +
                     "' is not a key (letters, digits, '.', '_' and '-' only)");
            } else if (!Unescape(Trim(content.substr(equals + 1)), value, error)) {
                fail(error);
            } else if (const auto seen = firstLine.find(key); seen != firstLine.end()) {
                fail("the key '" + std::string(key) + "' is already on line " +
                     std::to_string(seen->second) + "; this line is skipped");
            } else {
                // Recorded after every check has passed, so a damaged line does not claim its key
                // and a later good line may still supply it.
                firstLine.emplace(std::string(key), lineNumber);
                table.Order.emplace_back(key);
                table.Entries.emplace(std::string(key), std::move(value));
            }
        }
        if (end == text.size()) {
            break;
        }
    }
    return table;
}

} // namespace engine
