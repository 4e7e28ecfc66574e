/*
 * Keeps the largest size reported while the stage is playing; with no stage or no running round
 * the size is ignored.
 */
#include "game/candy/CandyMoverTally.h"

#include "game/round/StageManager.h"

#include <algorithm>

namespace game {

void CandyMoverTally::RecordHobbrinSize(int size) {
    const StageManager* stage = StageManager::Instance.Get();
    if (stage && stage->IsPlaying) {
        _largestHobbrinSize = std::max(_largestHobbrinSize, size);
    }
}

} // namespace game
