#include "game/leaderboard/RankText.h"

#include <cstdlib>

namespace game {

std::string OrdinalRank(int rank) {
    // Judged on the magnitude's last digits, so no rank (not even INT_MIN) overflows.
    const long long magnitude = std::llabs(static_cast<long long>(rank));
    const long long lastTwo = magnitude % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (magnitude % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(rank) + suffix;
}

} // namespace game
