#pragma once
// Standard competition ranks (1, 2, 2, 4) for rows already in order, higher values first.

#include <cstdint>
#include <vector>

namespace service {

// firstPosition: the 0-based place of the first value in the whole order;
// higherThanFirst: how many values in the whole order are strictly higher than the first.
std::vector<std::int32_t> CompetitionRanks(std::int64_t firstPosition, std::int64_t higherThanFirst,
                                           const std::vector<std::int32_t>& valuesInOrder);

} // namespace service
