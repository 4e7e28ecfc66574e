/*
 * Translates between preference entries in memory and the versioned JSON text of the file. Reading
 * narrows step by step: ParsePreferences parses the text, ReadDocument checks the outer shape, and
 * ReadEntry turns one tagged entry into a typed value. Writing goes the other way through ToJson,
 * and the type tags are what lets a value come back as the type it had. A fault in the outer shape
 * rejects the whole text, while a fault inside an entry costs just that entry. Nothing here
 * touches the disk or keeps state between calls.
 */
#include "engine/storage/PreferenceFile.h"

#include "engine/core/JsonInput.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// These tags are written by ToJson and compared by ReadEntry, so they are part of the file format.
// Renaming one would make entries already saved under the old tag be dropped as an unknown type.
constexpr const char* TYPE_INT = "int";
constexpr const char* TYPE_FLOAT = "float";
constexpr const char* TYPE_STRING = "string";

// The shortest decimal that reads back as this float, held as the double nearest to it, so
// the file says 0.1 rather than 0.10000000149011612. Falls back to the exact widening when
// a rounding tie would pick a different float.
double ShortestDouble(float value) {
    // Without a precision argument, to_chars gives the shortest text that identifies this float,
    // so 0.1f becomes "0.1". Reading that text as a double gives the value nlohmann then prints as
    // 0.1.
    char buffer[64];
    std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    std::from_chars_result read = std::from_chars(buffer, written.ptr, shortest);
    // Compares bits rather than values, because -0.0 == 0.0 would hide a lost sign.
    bool isExact = written.ec == std::errc() && read.ec == std::errc() &&
                   std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) ==
                       std::bit_cast<std::uint32_t>(value);
    return isExact ? shortest : static_cast<double>(value);
}

Json ToJson(const PreferenceValue& value) {
    // The nested braces are pairs that start with a string, so nlohmann builds an object from
    // them, not an array: the int 150 becomes {"type":"int","value":150}.
    struct Visitor {
        Json operator()(int v) const { return {{"type", TYPE_INT}, {"value", v}}; }
        Json operator()(float v) const {
            return {{"type", TYPE_FLOAT}, {"value", ShortestDouble(v)}};
        }
        Json operator()(const std::string& v) const {
            return {{"type", TYPE_STRING}, {"value", v}};
        }
    };
    return std::visit(Visitor{}, value);
}

bool ReadInt(const Json& value, PreferenceValue& out) {
    int n = 0;
    if (!JsonToInt(value, n)) {
        return false;
    }
    out = n;
    return true;
}

bool ReadFloat(const Json& value, PreferenceValue& out) {
    float f = 0.0f;
    if (!JsonToFloat(value, f)) {
        return false;
    }
    out = f;
    return true;
}

bool ReadString(const Json& value, PreferenceValue& out) {
    // The type is checked first because get<std::string>() throws on any other JSON type, and
    // ParsePreferences would then reject the whole file instead of this one entry.
    if (!value.is_string()) {
        return false;
    }
    out = value.get<std::string>();
    return true;
}

// Empty on success, else why the entry is unusable.
std::string ReadEntry(const Json& entry, PreferenceValue& out) {
    // Both members must be known to exist before the lookups below: operator[] on a const Json has
    // undefined behaviour for a missing key.
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
        return "is not an object with \"type\" and \"value\"";
    }
    const Json& type = entry["type"];
    const Json& value = entry["value"];
    if (!type.is_string()) {
        return "has a type tag that is not text";
    }
    const std::string& tag = type.get_ref<const std::string&>();
    bool isRead = false;
    if (tag == TYPE_INT) {
        isRead = ReadInt(value, out);
    } else if (tag == TYPE_FLOAT) {
        isRead = ReadFloat(value, out);
    } else if (tag == TYPE_STRING) {
        isRead = ReadString(value, out);
    } else {
        return "has an unknown type \"" + tag + "\"";
    }
    // The text continues a sentence that ReadDocument begins with the entry's key, hence no
    // subject and no capital.
    return isRead ? std::string() : "has a value that is not a valid " + tag;
}

std::string ReadDocument(const Json& document, PreferenceEntries& entries,
                         std::vector<std::string>& dropped) {
    if (!document.is_object()) {
        return "the top level is not an object";
    }
    if (!document.contains("version") || !document["version"].is_number_integer()) {
        return "there is no whole-number \"version\"";
    }
    // Read as 64 bits so that a huge number isn't narrowed into a match: 4294967297 cut to 32 bits
    // would be 1.
    if (document["version"].get<std::int64_t>() != PREFERENCE_FILE_VERSION) {
        return "version " + document["version"].dump() + " is not supported";
    }
    if (!document.contains("entries") || !document["entries"].is_object()) {
        return "there is no \"entries\" object";
    }
    for (const auto& [key, entry] : document["entries"].items()) {
        PreferenceValue value;
        // A non-empty error skips this entry alone, and the loop goes on with the rest.
        if (std::string error = ReadEntry(entry, value); !error.empty()) {
            dropped.push_back("entry \"" + key + "\" " + error);
            continue;
        }
        entries.emplace(key, std::move(value));
    }
    return {};
}

} // namespace

// Turns exceptions from parsing or reading into an Error text, so callers have one way to learn of
// a failure.
PreferenceParseResult ParsePreferences(std::string_view text) {
    PreferenceParseResult result;
    try {
        const JsonParseResult document = ParseJson(text);
        result.Error = document.IsOk()
                           ? ReadDocument(document.Value, result.Entries, result.DroppedEntries)
                           : document.Error;
    } catch (const std::exception& e) {
        result.Error = e.what();
    }
    // An exception can arrive after some entries were already read. Clearing both lists keeps the
    // rule that a failed parse yields nothing.
    if (!result.IsOk()) {
        result.Entries.clear();
        result.DroppedEntries.clear();
    }
    return result;
}

std::string FormatPreferences(const PreferenceEntries& entries) {
    // "entries" starts as an explicit object so that an empty store is written as {}. A plain null
    // there would be refused by ReadDocument on the next load.
    Json document = {{"version", PREFERENCE_FILE_VERSION}, {"entries", Json::object()}};
    Json& out = document["entries"];
    for (const auto& [key, value] : entries) {
        out[key] = ToJson(value);
    }
    // Replacing bad bytes can't happen for validated input; it only rules out a throw.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length: 0xxxxxxx is 1, 110xxxxx is 2,
        // 1110xxxx is 3 and 11110xxx is 4. A stray continuation byte (10xxxxxx) matches none of
        // them and gives 0.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3,
        // 0x07 for 4. For C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to
        // 0, below 0x80, so it is refused as overlong. Surrogates and codes above 0x10FFFF are no
        // valid UTF-8 either.
        static constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace engine
