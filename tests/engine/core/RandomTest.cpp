/*
 * Checks the random generator: equal seeds repeat the same draws, whole-number ranges leave out
 * their upper end, and a range whose ends are equal returns that value.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using engine::RandomGenerator;

TEST(Random, TheSameSeedGivesTheSameDrawsAndRangesKeepTheirEnds) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);

    std::set<int> seen;
    // With 2000 draws over two possible values, missing one of them is practically impossible, so
    // the size check on the set is stable.
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(1, 3);
        EXPECT_TRUE(v == 1 || v == 2) << "the upper end of a whole-number range is excluded";
        seen.insert(v);
        const float f = a.Range(-5.0f, 5.0f);
        EXPECT_GE(f, -5.0f);
        EXPECT_LE(f, 5.0f);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(a.Range(7, 7), 7);
    EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f);
}
