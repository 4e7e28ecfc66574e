/*
 * Checks UTF-8 decoding against a table of valid and malformed byte strings, then encoding by
 * round trip, then both limits of the output on random bytes. Malformed input is expected to yield
 * replacement characters, not an error.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace engine {
namespace {

constexpr char32_t BAD = REPLACEMENT_CHARACTER;

// Bytes is a std::string and not a char pointer so that a case can contain a NUL.
struct DecodeCase {
    const char* Name;
    std::string Bytes;
    std::u32string Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw,
// possibly invalid bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.Name;
}

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesToExpectedCodePoints) {
    EXPECT_EQ(DecodeUtf8(GetParam().Bytes), GetParam().Expected);
}

// A cut-off but so far valid sequence gives one BAD: E2 82 before "z" is one. Where the second
// byte cannot follow the lead, each byte gives its own: E0 80 AF is three. The text after the
// damage must survive.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(
        DecodeCase{"Empty", "", U""}, DecodeCase{"Ascii", "Hi 7", U"Hi 7"},
        DecodeCase{"TwoByte", "\xC3\xA9", U"\u00E9"},
        DecodeCase{"Hangul", "\xEC\x82\xAC\xED\x83\x95", U"사탕"},
        DecodeCase{"Kana", "\xE3\x81\x82", U"あ"},
        DecodeCase{"FourByte", "\xF0\x9F\x8E\x83", U"\U0001F383"},
        DecodeCase{"LargestCodePoint", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        DecodeCase{"StrayContinuation", "a\x80z", std::u32string{U'a', BAD, U'z'}},
        DecodeCase{"OverlongTwoByte", "\xC0\xAF", std::u32string{BAD, BAD}},
        DecodeCase{"OverlongThreeByte", "\xE0\x80\xAF", std::u32string{BAD, BAD, BAD}},
        DecodeCase{"Surrogate", "\xED\xA0\x80", std::u32string{BAD, BAD, BAD}},
        DecodeCase{"PastUnicode", "\xF4\x90\x80\x80", std::u32string{BAD, BAD, BAD, BAD}},
        DecodeCase{"InvalidLead", "\xFF\xF5", std::u32string{BAD, BAD}},
        DecodeCase{"TruncatedThenAscii", "a\xE2\x82z", std::u32string{U'a', BAD, U'z'}},
        DecodeCase{"TruncatedAtEnd", "ok\xF0\x9F\x8E", std::u32string{U'o', U'k', BAD}},
        DecodeCase{"NulIsKept", std::string("a\0b", 3), std::u32string{U'a', 0, U'b'}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Utf8Test, EncodeRoundTripsAndReplacesInvalidCodePoints) {
    // Covers encoded lengths of one, two, three and four bytes, plus the last code point.
    for (char32_t codePoint : {U'A', U'\u00E9', U'가', U'\U0001F383', U'\U0010FFFF'}) {
        EXPECT_EQ(DecodeUtf8(EncodeUtf8(codePoint)), std::u32string(1, codePoint));
    }
    // One BAD proves the encoder itself substituted: the raw surrogate bytes ED A0 80 would decode
    // to three, and F4 90 80 80 for 0x110000 to four.
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(0xD800)), std::u32string(1, BAD));
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(0x110000)), std::u32string(1, BAD));
}

TEST(Utf8Test, RandomBytesNeverCrashAndNeverGrow) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        // Lengths cycle through 0 to 16, so empty input is included.
        std::string bytes(static_cast<size_t>(round % 17), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(byte(random));
        }
        const std::u32string decoded = DecodeUtf8(bytes);
        // Each code point uses up at least one byte, so the byte count bounds the output.
        ASSERT_LE(decoded.size(), bytes.size());
        for (char32_t codePoint : decoded) {
            ASSERT_LE(codePoint, 0x10FFFFu);
            ASSERT_FALSE(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        }
    }
}

} // namespace
} // namespace engine
