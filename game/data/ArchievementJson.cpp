/*
 * Converts the achievement records to their stored JSON text and back. Writing walks the map once;
 * reading passes three gates: nesting depth, JSON syntax, then ReadRecords, which checks the
 * members. The first fault ends the reading with a message made by Fail, so a caller gets either
 * the whole map or none of it. Standard exceptions thrown by the parse or the checks become such
 * an error too.
 */
#include "game/data/ArchievementJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace game {
namespace {

// The format nests two objects deep; anything much deeper is not ours, and refusing it
// before parsing keeps a hostile text from costing a deep recursion.
constexpr int MAX_NESTING = 8;

// Counts open brackets without parsing. Text inside strings is skipped, so a brace in a name does
// not count. With the limit at 8, eight open brackets pass and the ninth returns true at once.
bool IsNestedTooDeeply(std::string_view text) {
    int depth = 0;
    bool isInString = false;
    bool isEscaped = false;
    for (const char c : text) {
        if (isInString) {
            if (isEscaped) {
                isEscaped = false;
            } else if (c == '\\') {
                isEscaped = true;
            } else if (c == '"') {
                isInString = false;
            }
            continue;
        }
        if (c == '"') {
            isInString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > MAX_NESTING) {
                return true;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

std::optional<std::int32_t> ReadInt32(const nlohmann::json& value) {
    // The library holds a parsed number without a minus sign as unsigned, so it is compared before
    // the cast: 2147483647 passes, 2147483648 does not.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(v);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(v);
        }
    }
    // Reached by fractions (12.0 included), by integers below the 32-bit range and by values that
    // are not numbers.
    return std::nullopt;
}

ArchievementJsonResult Fail(std::string message) {
    return {std::nullopt, std::move(message)};
}

ArchievementJsonResult ReadRecords(const nlohmann::json& root) {
    if (root.is_null()) {
        // An empty map still counts as read, so IsOk() is true here.
        return {ArchievementMap{}, {}};
    }
    if (!root.is_object()) {
        return Fail(std::string("the value is a JSON ") + root.type_name() +
                    ", not an object of achievement records");
    }
    ArchievementMap records;
    for (const auto& [name, value] : root.items()) {
        const std::optional<ArchievementInfo::EID> id = ArchievementInfo::FromName(name);
        const std::string where = "record \"" + name + "\"";
        if (!id) {
            return Fail(where + ": no achievement has this name");
        }
        if (!value.is_object()) {
            return Fail(where + ": is a JSON " + value.type_name() + ", not an object");
        }
        const auto eID = value.find("eID");
        const auto cleared = value.find("bCleared");
        const auto progress = value.find("CurrentProgress");
        if (eID == value.end() || cleared == value.end() || progress == value.end()) {
            return Fail(where + ": needs \"eID\", \"bCleared\" and \"CurrentProgress\"");
        }
        const std::optional<std::int32_t> number = ReadInt32(*eID);
        if (!number) {
            return Fail(where + ": \"eID\" is not a whole number");
        }
        // The identifier is stored twice, as name and as number, and a mismatch is refused:
        // "ShyKedama" with 7 fails, since that name is 6.
        if (*number != static_cast<std::int32_t>(*id)) {
            return Fail(where + ": \"eID\" is " + std::to_string(*number) + ", but that name is " +
                        std::to_string(static_cast<std::int32_t>(*id)));
        }
        if (!cleared->is_boolean()) {
            return Fail(where + ": \"bCleared\" is not true or false");
        }
        const std::optional<std::int32_t> current = ReadInt32(*progress);
        if (!current) {
            return Fail(where + ": \"CurrentProgress\" is not a 32-bit whole number");
        }
        ArchievementProgress record(*id);
        record.bCleared = cleared->get<bool>();
        record.CurrentProgress = *current;
        records[*id] = record;
    }
    return {std::move(records), {}};
}

} // namespace

std::string WriteArchievementJson(const ArchievementMap& records) {
    // ordered_json keeps the order of insertion, where the plain json type would sort the members
    // by name.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (const auto& [id, record] : records) {
        const std::string_view name = ArchievementInfo::NameOf(id);
        if (name.empty()) {
            continue;
        }
        nlohmann::ordered_json value;
        // The number comes from the record but the name from the map's key; the two must agree, or
        // ReadRecords refuses the text.
        value["eID"] = static_cast<std::int32_t>(record.eID);
        value["bCleared"] = record.bCleared;
        value["CurrentProgress"] = record.CurrentProgress;
        root[std::string(name)] = std::move(value);
    }
    return root.dump();
}

ArchievementJsonResult ReadArchievementJson(std::string_view text) {
    if (IsNestedTooDeeply(text)) {
        return Fail("the value is nested more than " + std::to_string(MAX_NESTING) +
                    " levels deep");
    }
    try {
        // The false turns off parse exceptions: a syntax error comes back as a discarded value,
        // tested next.
        const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
        if (root.is_discarded()) {
            return Fail("the value is not JSON");
        }
        return ReadRecords(root);
    } catch (const std::exception& e) {
        return Fail(std::string("the value cannot be read: ") + e.what());
    }
}

} // namespace game
