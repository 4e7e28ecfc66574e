#pragma once
// The progress record of one achievement, and the fixed table of the progress at which
// each achievement clears.

#include "game/data/ArchievementInfo.h"

namespace game {

struct ArchievementProgress {
    ArchievementInfo::EID eID = ArchievementInfo::EID::None;
    bool bCleared = false; // never set back once true
    int CurrentProgress = 0;

    ArchievementProgress() = default;
    explicit ArchievementProgress(ArchievementInfo::EID id) : eID(id) {}

    // The progress at which the achievement clears; 0 for achievements without a counter
    // (cleared only outright) and for ids outside the catalogue.
    static int GetTotalProgress(ArchievementInfo::EID eID);
    static bool IsUsingProgress(ArchievementInfo::EID eID) { return GetTotalProgress(eID) > 0; }

    bool operator==(const ArchievementProgress&) const = default;
};

} // namespace game
