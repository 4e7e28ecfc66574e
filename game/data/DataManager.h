#pragma once
// The progress store every part of the game reports achievement events to. It lives for
// the whole program run, across scene reloads. Without bForce an operation counts only
// while a round is playing (a stage manager exists and IsPlaying).
//
// Initialize (at the stage's start) subscribes to the back-end connection's data, starts
// the login and loads the catalogue. When the player's data arrives, the records stored
// under "Archievement" replace the ones in memory and DataReceiveEvent is raised. At the
// end of each round in which something changed, SaveArchievementData hands every record to
// the back-end.
//
// Before the player's data has arrived (the login is under way, failed, or the store's
// value cannot be read), nothing a player earns is lost: operations work on records of
// their own, starting empty, and are remembered; when the data arrives they are applied
// again, in order, to the stored records. A save asked for meanwhile waits for the data
// (it would otherwise overwrite the stored records with this run's alone) and is sent as
// soon as the data has arrived.

#include "game/data/ArchievementInfo.h"
#include "game/data/ArchievementJson.h"
#include "game/data/ArchievementProgress.h"
#include "game/data/DataEvent.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace game {

using DM_DataReceiveEvent = DataEvent<>;
// Raised with the identifier the first time in a program run that an achievement becomes
// cleared (the in-round notice listens).
using DM_ArchievementClearEvent = DataEvent<ArchievementInfo::EID>;

class DataManager {
public:
    // Once per program run; later calls do nothing.
    static void Initialize();
    static bool IsInitialized();
    // True once the player's data has been received and applied; never false again.
    static bool HasReceivedData();
    static DM_DataReceiveEvent& DataReceiveEvent();
    static DM_ArchievementClearEvent& ArchievementClearEvent();

    // The player's whole back-end data (key -> value), from the back-end connection.
    static void OnBackendDataReceive(const std::map<std::string, std::string>& data);

    // Each returns whether it changed and marked a record.
    static bool ClearArchievement(ArchievementInfo::EID eArchievement, bool bForce = false);
    // Keeps the best value; also true when the value is not better (the id is marked).
    static bool TryUpdateArchievementProgress(ArchievementInfo::EID eArchievement, int value,
                                              bool bForce = false);
    static bool AddArchievementProgress(ArchievementInfo::EID eArchievement, int addValue,
                                        bool bForce = false);
    // At the end of a round: when something changed since the last save, hands every
    // record to the back-end, and forgets which ids changed.
    static void SaveArchievementData();

    // The record of an id, made (not cleared, progress 0) if there is none yet.
    static ArchievementProgress& GetArchievementProgress(ArchievementInfo::EID eArchievement);
    static const std::map<ArchievementInfo::EID, ArchievementProgress>& Progresses();
    // The ids whose record changed since the last save.
    static const std::set<ArchievementInfo::EID>& ChangedArchievements();

    // Every achievement cleared in this program run, in order (round reports).
    static const std::vector<ArchievementInfo::EID>& ClearedInThisRun();
    // True while a save waits for the player's data.
    static bool IsSaveWaitingForData();

    // Forgets every record and flag, as at program start (tests). The back-end connection
    // and the catalogue have their own Reset.
    static void Reset();
};

} // namespace game
