#pragma once
// A leaderboard rank as the rows show it: the number and its English ordinal suffix
// (1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th).

#include <string>

namespace game {

std::string OrdinalRank(int rank);

} // namespace game
