#pragma once
// The achievement catalogue: one entry per achievement (picture, title and description),
// read once per program run from the asset files in the resource folder "Archievements/".
// Static: it survives scene reloads. The achievement screen lists ArchievementDict in its
// order (by identifier).
//
// An entry file (one per achievement):
//   {"eID": "ShyKedama",
//    "Sprite": "art/archievements/sheet.json#ShyKedama",
//    "Title": {"table": "Archievements", "key": "ShyKedama.title"},
//    "Description": {"table": "Archievements", "key": "ShyKedama.description"}}
// A file that cannot be read is reported with its name and skipped; a second entry for an
// identifier already in the catalogue is reported ("{0} has duplicate ID {1}!") and left
// out, so the first (by file name) stays.

#include "game/data/ArchievementInfo.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct ArchievementInfoResult {
    std::optional<ArchievementInfo> Info;
    std::string Error; // "Archievements/x.json: what is wrong" when Info is empty
};

// Reads one entry file's text (pure: a fuzzer can drive it).
ArchievementInfoResult ReadArchievementInfo(std::string_view text, const std::string& assetName);

class ArchievementManager {
public:
    static constexpr const char* RESOURCE_FOLDER = "Archievements";

    // Loads the catalogue; once per program run (later calls do nothing).
    static void Initialize();
    static bool IsInitialized();
    static const std::map<ArchievementInfo::EID, ArchievementInfo>& ArchievementDict();
    // The entry of an identifier, or null.
    static const ArchievementInfo* Find(ArchievementInfo::EID eID);

    // Forgets the catalogue, as at program start (tests).
    static void Reset();
};

} // namespace game
