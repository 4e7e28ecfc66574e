#pragma once
// The stored form of the achievement records: the value kept under "Archievement" in the
// player's back-end data. One compact JSON object, one member per record, named by the
// record's identifier ("ShyKedama"), whose value holds "eID" (the identifier's number),
// "bCleared" and "CurrentProgress", in that order:
//
//   {"ShyKedama":{"eID":6,"bCleared":false,"CurrentProgress":12}}
//
// Both functions are pure (text in, value out), so a fuzzer can drive the reader alone.

#include "game/data/ArchievementProgress.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

using ArchievementMap = std::map<ArchievementInfo::EID, ArchievementProgress>;

// The records in the map's order. A record whose identifier has no name (a value outside
// the enumeration, which no game code makes) cannot be written and is left out.
std::string WriteArchievementJson(const ArchievementMap& records);

struct ArchievementJsonResult {
    std::optional<ArchievementMap> Records; // set when the text was read
    std::string Error;                      // what is wrong with the text otherwise

    bool IsOk() const { return Records.has_value(); }
};

// Reads a stored value: the object above (members in any order; other members of a record
// are ignored), or JSON null for no records. Values are taken as stored, also a progress
// above the achievement's total. Anything else (not JSON, an unknown name, a member missing
// or of the wrong type, a number outside 32 bits, an "eID" that is not the member's name)
// is an error that says where, and nothing is read.
ArchievementJsonResult ReadArchievementJson(std::string_view text);

} // namespace game
