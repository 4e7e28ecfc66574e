/*
 * Checks the text rules on raw bytes, with no store or clock: which byte sequences count as UTF-8,
 * and how user names are normalized or refused. Bytes are written as escapes so that the exact
 * encoding under test is visible.
 */
#include "service/Text.h"

#include <gtest/gtest.h>

TEST(ServiceTextTest, OnlyWellFormedUtf8IsText) {
    struct Case {
        const char* What;
        std::string Bytes;
        bool bValid;
    };
    const Case cases[] = {
        {"ASCII", "plain", true},
        {"two, three and four bytes", "\xc3\xa9\xea\xb0\x80\xf0\x9f\x8d\xac", true},
        {"highest code point U+10FFFF", "\xf4\x8f\xbf\xbf", true},
        {"NUL is a character", std::string("a\0b", 3), true},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"surrogate U+D800", "\xed\xa0\x80", false},
        {"lone continuation", "\x80", false},
        {"cut short", "\xe2\x9c", false},
        {"bad continuation", "\xc3\x28", false},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service::IsValidUtf8(c.Bytes), c.bValid) << c.What;
    }
}

TEST(ServiceTextTest, NormalizedNamesAreNfcAndErrorsSayWhatToFix) {
    EXPECT_EQ(service::NormalizeUserName("Cafe\xcc\x81").Value(), "Caf\xc3\xa9");
    // Hangul jamo compose to one syllable: two characters become one.
    EXPECT_EQ(service::NormalizeUserName("\xe1\x84\x80\xe1\x85\xa1").Value(), "\xea\xb0\x80");
    // The message must name the control character and its place, counted from 1: ESC is the third
    // character.
    const auto control = service::NormalizeUserName("ab\x1b");
    ASSERT_FALSE(control.IsOk());
    EXPECT_NE(control.GetError().Message.find("U+001B"), std::string::npos);
    EXPECT_NE(control.GetError().Message.find("character 3"), std::string::npos);
    // The message gives the actual count, 40, and not just that the limit was passed.
    const auto tooLong = service::NormalizeUserName(std::string(40, 'x'));
    EXPECT_NE(tooLong.GetError().Message.find("40 characters"), std::string::npos);
}
