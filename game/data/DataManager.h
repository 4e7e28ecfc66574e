#pragma once
// The progress store every part of the game reports achievement events to. It lives
// for the whole program run, across scene reloads. Without bForce a call counts only
// while a round is playing (a stage manager exists and IsPlaying).
//
// Records are kept in memory; saving hands them to no back-end yet: it only forgets
// which ids changed.

#include "game/data/ArchievementInfo.h"
#include "game/data/ArchievementProgress.h"

#include <map>
#include <set>

namespace game {

class DataManager {
public:
    // Once per program run; later calls do nothing.
    static void Initialize();
    static bool IsInitialized();

    // Each returns whether it changed and marked a record.
    static bool ClearArchievement(ArchievementInfo::EID eArchievement, bool bForce = false);
    // Keeps the best value; also true when the value is not better (the id is marked).
    static bool TryUpdateArchievementProgress(ArchievementInfo::EID eArchievement, int value,
                                              bool bForce = false);
    static bool AddArchievementProgress(ArchievementInfo::EID eArchievement, int addValue,
                                        bool bForce = false);
    static void SaveArchievementData();

    // The record of an id, made (not cleared, progress 0) if there is none yet.
    static ArchievementProgress& GetArchievementProgress(ArchievementInfo::EID eArchievement);
    static const std::map<ArchievementInfo::EID, ArchievementProgress>& Progresses();
    // The ids whose record changed since the last save.
    static const std::set<ArchievementInfo::EID>& ChangedArchievements();

    // Forgets every record and flag, as at program start (tests).
    static void Reset();
};

} // namespace game
