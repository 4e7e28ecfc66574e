/*
 * Checks the text format of preferences in both directions: FormatPreferences turns typed entries
 * into JSON, and ParsePreferences turns it back. Damage is handled at two levels. A document that
 * is not valid JSON or has the wrong outer shape is refused with no entries at all, while a single
 * bad entry inside a sound document is dropped and listed and its neighbours are kept. The type
 * tag stored with each value is what keeps an int and a whole-numbered float apart.
 */
#include "engine/storage/PreferenceFile.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using engine::FormatPreferences;
using engine::ParsePreferences;
using engine::PreferenceEntries;

namespace {

// Formats and parses back. A parse failure is recorded without stopping, so the caller's own
// comparison still runs.
PreferenceEntries RoundTrip(const PreferenceEntries& entries) {
    engine::PreferenceParseResult parsed = ParsePreferences(FormatPreferences(entries));
    EXPECT_TRUE(parsed.IsOk()) << parsed.Error;
    return parsed.Entries;
}

} // namespace

TEST(PreferenceFile, EveryFiniteFloatComesBackBitForBit) {
    PreferenceEntries entries;
    // Covers both zeros, the largest values, the smallest normal and subnormal ones, and 16777217,
    // which is 2^24 + 1 and rounds to 16777216 as a float.
    const float special[] = {0.0f,    -0.0f,        0.1f,        1.0f / 3.0f, FLT_MAX,    -FLT_MAX,
                             FLT_MIN, FLT_TRUE_MIN, 16777217.0f, 1e-30f,      123456.789f};
    for (float f : special) {
        // The current size makes each key unique, so no emplace is ignored as a duplicate and the
        // loop below is sure to reach its count.
        entries.emplace("special" + std::to_string(entries.size()), f);
    }
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    while (entries.size() < 20000) {
        // Using random bits as a float reaches all exponents evenly, unlike a uniform range of
        // values. Infinities and NaNs also turn up and are skipped, as the format holds finite
        // numbers only.
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(f)) {
            entries.emplace("random" + std::to_string(entries.size()), f);
        }
    }
    PreferenceEntries back = RoundTrip(entries);
    ASSERT_EQ(back.size(), entries.size());
    for (const auto& [key, value] : entries) {
        ASSERT_TRUE(std::holds_alternative<float>(back[key])) << key;
        // Bits are compared because -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(back[key])),
                  std::bit_cast<std::uint32_t>(std::get<float>(value)))
            << key << " = " << std::get<float>(value);
    }
}

TEST(PreferenceFile, FloatsAreWrittenShort) {
    std::string text = FormatPreferences({{"Volume", 0.1f}});
    EXPECT_NE(text.find("0.1"), std::string::npos) << text;
    // Widened to double, 0.1f prints as 0.10000000149011612. The shortest text that still reads
    // back as the same float is 0.1.
    EXPECT_EQ(text.find("0.100000"), std::string::npos) << text;
}

TEST(PreferenceFile, IntsTextAndOddKeysRoundTripWithTheirTypes) {
    // Dots and slashes in a key are plain characters, not a path into the JSON, and an empty key
    // is allowed. The zero float must not come back as an int, which the comparison would notice
    // because it includes the type.
    const PreferenceEntries entries = {
        {"HighScore1.2", 150},
        {"min", INT32_MIN},
        {"max", INT32_MAX},
        {"zero float", 0.0f},
        {"name", std::string("Näsch \"quoted\"\n\ttab \\ 夜")},
        {"", std::string("")},
        {"ключ/with.dots and spaces", std::string("\x01\x7f")},
    };
    EXPECT_EQ(RoundTrip(entries), entries);
}

TEST(PreferenceFile, RecordsTheTypeOfEachEntry) {
    // Pins the exact layout: two-space indents, keys in alphabetical order so that entries
    // precedes version, and a final newline.
    EXPECT_EQ(FormatPreferences({{"HighScore", 150}}),
              "{\n  \"entries\": {\n    \"HighScore\": {\n      \"type\": \"int\",\n"
              "      \"value\": 150\n    }\n  },\n  \"version\": 1\n}\n");
}

TEST(PreferenceFile, RejectsADocumentOfAnyOtherShape) {
    struct Case {
        const char* Name;
        std::string Text;
    };
    // The truncated text closes only the innermost of its three objects. 1e400 is beyond even a
    // double, so it spoils the whole document and not just its entry. The 200 nested brackets are
    // well formed and fail on depth alone.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe"},
        {"truncated", R"({"version":1,"entries":{"a":{"type":"int","value":1})"},
        {"array", "[1,2,3]"},
        {"no version", R"({"entries":{}})"},
        {"future version", R"({"version":2,"entries":{}})"},
        {"version as text", R"({"version":"1","entries":{}})"},
        {"no entries", R"({"version":1})"},
        {"entries as array", R"({"version":1,"entries":[]})"},
        {"a number too large for JSON",
         R"({"version":1,"entries":{"a":{"type":"float","value":1e400}}})"},
        {"nested too deep",
         R"({"version":1,"entries":{"a":)" + std::string(200, '[') + std::string(200, ']') + "}}"},
    };
    for (const Case& c : cases) {
        engine::PreferenceParseResult parsed = ParsePreferences(c.Text);
        EXPECT_FALSE(parsed.IsOk()) << c.Name;
        EXPECT_TRUE(parsed.Entries.empty()) << c.Name << ": nothing half-loaded";
    }
}

TEST(PreferenceFile, DropsOnlyTheEntriesThatAreUnusable) {
    struct Case {
        const char* Name;
        std::string Entry;
    };
    // 2147483648 and -2147483649 each lie one past the int32 range. 1e39 is a valid double but
    // above the largest float, about 3.4e38, so only that entry is lost.
    const Case cases[] = {
        {"entry not an object", "5"},
        {"entry without value", R"({"type":"int"})"},
        {"unknown type tag", R"({"type":"bool","value":true})"},
        {"type tag not text", R"({"type":1,"value":1})"},
        {"int holding text", R"({"type":"int","value":"7"})"},
        {"int holding a real", R"({"type":"int","value":1.5})"},
        {"int too big", R"({"type":"int","value":2147483648})"},
        {"int too small", R"({"type":"int","value":-2147483649})"},
        {"float too big", R"({"type":"float","value":1e39})"},
        {"float as null", R"({"type":"float","value":null})"},
        {"string holding a number", R"({"type":"string","value":1})"},
    };
    for (const Case& c : cases) {
        // The bad entry stands between two good ones, so a parser that stopped at the first
        // problem would lose Volume and fail the test.
        const std::string text = R"({"version":1,"entries":{"HighScore1.2":{"type":"int","value":)"
                                 R"(150},"Bad":)" +
                                 c.Entry + R"(,"Volume":{"type":"float","value":0.5}}})";
        engine::PreferenceParseResult parsed = ParsePreferences(text);
        ASSERT_TRUE(parsed.IsOk()) << c.Name << ": " << parsed.Error;
        EXPECT_EQ(parsed.Entries, (PreferenceEntries{{"HighScore1.2", 150}, {"Volume", 0.5f}}))
            << c.Name << ": every good entry is kept";
        ASSERT_EQ(parsed.DroppedEntries.size(), 1u) << c.Name;
        EXPECT_TRUE(parsed.DroppedEntries[0].starts_with("entry \"Bad\"")) << c.Name;
    }
}

TEST(PreferenceFile, AcceptsAWholeNumberForARealAndExtraFields) {
    // A person editing the file may write 3 for 3.0, so the tag decides the type. The unknown
    // fields note and x are ignored instead of failing the document or the entry.
    engine::PreferenceParseResult parsed = ParsePreferences(
        R"({"version":1,"note":"hand edited","entries":{"v":{"type":"float","value":3,"x":0}}})");
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error;
    EXPECT_EQ(std::get<float>(parsed.Entries.at("v")), 3.0f);
}

TEST(PreferenceFile, Utf8Validation) {
    struct Case {
        std::string Text;
        bool IsValid;
    };
    // The overlong pair would decode to 0x2F, which must be written as one byte. The surrogate
    // case decodes to U+D800 and the one beyond the range to U+110000.
    const Case cases[] = {
        {"plain", true},
        {"\xc3\xa4 \xe5\xa4\x9c \xf0\x9f\x8d\xac", true}, // ä 夜 🍬
        {"\xff", false},
        {"\xc3", false},             // cut short
        {"\xc0\xaf", false},         // overlong '/'
        {"\xed\xa0\x80", false},     // surrogate half
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\x80", false},             // stray continuation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::IsValidUtf8(c.Text), c.IsValid) << testing::PrintToString(c.Text);
    }
}
