/*
 * Ranks one page of ordered values without seeing the rows before it; two numbers from the caller
 * stand in for those.
 */
#include "service/Ranks.h"

#include <algorithm>
#include <limits>

namespace service {
namespace {

std::int32_t Clamped(std::int64_t rank) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(rank, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::vector<std::int32_t> CompetitionRanks(std::int64_t firstPosition, std::int64_t higherThanFirst,
                                           const std::vector<std::int32_t>& valuesInOrder) {
    std::vector<std::int32_t> ranks;
    ranks.reserve(valuesInOrder.size());
    for (std::size_t i = 0; i < valuesInOrder.size(); ++i) {
        // The first value may tie with rows before the page, so its position is not enough. With
        // firstPosition 10, higherThanFirst 9 and values 50, 50, 40 the ranks are 10, 10 and 13.
        if (i == 0) {
            ranks.push_back(Clamped(higherThanFirst + 1));
        } else if (valuesInOrder[i] == valuesInOrder[i - 1]) {
            ranks.push_back(ranks.back());
        } else {
            ranks.push_back(Clamped(firstPosition + static_cast<std::int64_t>(i) + 1));
        }
    }
    return ranks;
}

} // namespace service
