#pragma once
// The progress store every part of the game reports achievement events to. It lives
// for the whole program run, across scene reloads. Without bForce a call counts only
// while a round is playing.

#include "game/data/ArchievementInfo.h"

namespace game {

class DataManager {
public:
    static void Initialize();
    static bool IsInitialized();

    static bool ClearArchievement(ArchievementInfo::EID eArchievement, bool bForce = false);
    static bool TryUpdateArchievementProgress(ArchievementInfo::EID eArchievement, int value,
                                              bool bForce = false);
    static bool AddArchievementProgress(ArchievementInfo::EID eArchievement, int addValue,
                                        bool bForce = false);
    static void SaveArchievementData();
};

} // namespace game
