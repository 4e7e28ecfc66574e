#pragma once
// How the service library's errors reach the game: as the back-end client's BackendError,
// and as the leaderboard client's error text.

#include "game/platform/BackendClient.h"
#include "service/Result.h"

#include <string>
#include <string_view>

namespace game::platform {

BackendError ToBackendError(std::string_view operation, const service::Error& error);

// "Upload to CollectedCandyLB_Mobile failed: 413 too_large: the user name has ..."
std::string LeaderboardErrorText(std::string_view what, const service::Error& error);

} // namespace game::platform
