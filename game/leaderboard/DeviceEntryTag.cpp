/*
 * Hashes the unique ID anew on each call and keeps no copy.
 */
#include "game/leaderboard/DeviceEntryTag.h"

#include "game/platform/Sha256.h"
#include "game/round/C.h"

namespace game {

std::string DeviceEntryTag() {
    return platform::Sha256::HexDigest(C::GetUniqueID());
}

} // namespace game
