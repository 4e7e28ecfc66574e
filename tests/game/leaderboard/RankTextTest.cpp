/*
 * Checks OrdinalRank against a table of ranks and expected texts, including zero and both ends of
 * int.
 */
#include "game/leaderboard/RankText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RankText, OrdinalsFollowTheLastDigitExceptInTheTeens) {
    struct Case {
        int Rank;
        const char* Text;
    };
    // The last two digits decide before the last one: 111 ends in 11 and takes "th", while 101
    // ends in 01 and takes "st". For INT_MIN the remainder is negative in C++ (-8), and negating
    // the whole number would overflow.
    for (const Case c :
         {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"}, Case{10, "10th"},
          Case{11, "11th"}, Case{12, "12th"}, Case{13, "13th"}, Case{21, "21st"}, Case{22, "22nd"},
          Case{23, "23rd"}, Case{101, "101st"}, Case{111, "111th"}, Case{112, "112th"},
          Case{113, "113th"}, Case{1002, "1002nd"}, Case{0, "0th"}, Case{INT_MAX, "2147483647th"},
          Case{INT_MIN, "-2147483648th"}}) {
        EXPECT_EQ(game::OrdinalRank(c.Rank), c.Text) << c.Rank;
    }
}

} // namespace
