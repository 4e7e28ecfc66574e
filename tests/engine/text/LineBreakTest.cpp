#include "engine/text/LineBreak.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct BreakCase {
    char32_t Before;
    char32_t After;
    bool CanBreak;
};

TEST(LineBreakTest, BreaksAfterSpacesAndBetweenCjkButHonoursPunctuationRules) {
    const BreakCase cases[] = {
        {U' ', U'w', true},    // after a space
        {U'w', U' ', false},   // spaces hang on the line they follow
        {U'a', U'b', false},   // inside a word
        {U'사', U'탕', false}, // inside a Korean word: Hangul wraps at spaces
        {U'漢', U'字', true},  // between Chinese characters
        {U'あ', U'い', true},  // between kana
        {U'ｶ', U'ﾀ', true},    // between half-width kana
        {U'a', U'漢', true},   // Latin next to a character-wrapped script
        {U'あ', U'。', false}, // a full stop never starts a line
        {U'カ', U'ー', false}, // nor does the prolonged sound mark
        {U'き', U'ょ', false}, // nor small kana
        {U'「', U'あ', false}, // an opening bracket never ends one
        {U'。', U'あ', true},
    };
    for (const BreakCase& c : cases) {
        EXPECT_EQ(CanBreakBetween(c.Before, c.After), c.CanBreak)
            << "U+" << std::hex << static_cast<unsigned>(c.Before) << " / U+"
            << static_cast<unsigned>(c.After);
    }
}

} // namespace
} // namespace engine
