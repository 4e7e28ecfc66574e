/*
 * Holds the fixed table that DataManager clamps counts against and clears achievements by.
 * IsUsingProgress reads a total above 0 as "has a counter".
 */
#include "game/data/ArchievementProgress.h"

namespace game {

int ArchievementProgress::GetTotalProgress(ArchievementInfo::EID eID) {
    using E = ArchievementInfo::EID;
    switch (eID) {
    case E::YouseiClassKarakasa:
        return 150;
    case E::KarakasaClassKarakasa:
        return 200;
    case E::OniClassKarakasa:
        return 250;
    case E::IdolClassKarakasa:
        return 300;
    case E::FullNanoka:
        return 100;
    case E::ShyKedama:
        return 100;
    case E::EternallyCastrelNosferatu:
        return 10;
    case E::Urameshiya:
        return 100;
    case E::BorrowedCandies:
        return 100;
    case E::DownTheHatch:
        return 300;
    case E::YumYumYummy:
        return 400;
    case E::VictoryOfTheHargrimAlliance:
        return 300;
    case E::TinyLittleWorkers:
        return 100;
    case E::MoreMoreMoreMore:
        return 500;
    // Ids without a case land here, None included. An id that gets a counter needs its own case
    // above, or DataManager refuses its TryUpdate and Add operations.
    default:
        return 0;
    }
}

} // namespace game
