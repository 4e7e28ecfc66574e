/*
 * Checks how an upload time, given in seconds since 1970 UTC, becomes a localized date and time.
 * The expected texts depend on the culture and on a time zone, which is either passed in or taken
 * from ICU's process-wide default. The last test also looks up every character of such texts in
 * the game's fonts.
 */
#include "game/leaderboard/UploadTimeText.h"

#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace {

// ICU's own forms: a full date, then a short time (CLDR puts a narrow no-break space
// before AM/PM).
TEST(UploadTimeText, TheCulturesWriteAFullDateAndAShortTimeInTheirZone) {
    struct Case {
        std::uint64_t Seconds;
        const char* Culture;
        const char* Zone;
        const char* Text;
    };
    // 1767225599 is one second before 2026 in UTC. New York is five hours behind, which gives 6:59
    // PM, and the odd 59 seconds are dropped, not rounded up. For time 0, Seoul and Tokyo are nine
    // hours ahead and show 9:00.
    for (const Case c : {
             Case{0, "en-US", "UTC", "Thursday, January 1, 1970 at 12:00\u202FAM"},
             Case{0, "ko-KR", "Asia/Seoul", "1970년 1월 1일 목요일 오전 9:00"},
             Case{0, "ja-JP", "Asia/Tokyo", "1970年1月1日木曜日 9:00"},
             Case{1767225599, "en-US", "America/New_York",
                  "Wednesday, December 31, 2025 at 6:59\u202FPM"},
             Case{1767225599, "ja-JP", "UTC", "2025年12月31日水曜日 23:59"},
         }) {
        EXPECT_EQ(game::FormatUploadTime(c.Seconds, c.Culture, c.Zone), c.Text)
            << c.Culture << " " << c.Zone;
    }
}

TEST(UploadTimeText, TheStoredLanguageChoosesTheCulture) {
    EXPECT_STREQ(game::CultureForLanguage(0), "en-US");
    EXPECT_STREQ(game::CultureForLanguage(1), "ko-KR");
    EXPECT_STREQ(game::CultureForLanguage(2), "ja-JP");
    // Numbers just outside the list on both sides, and one far off, fall back to English.
    for (int other : {-1, 3, 99}) {
        EXPECT_STREQ(game::CultureForLanguage(other), "en-US") << other;
    }
}

// An upload time of 0 is 1970-01-01 00:00 UTC, shown in the device's own zone.
TEST(UploadTimeText, WithoutAZoneTheDevicesOwnIsUsedAndFollowed) {
    // The default zone belongs to the whole process, so it is kept here and put back at the end;
    // otherwise later tests would run in another zone. adoptDefault takes ownership of what it is
    // given, hence the release() there.
    std::unique_ptr<icu::TimeZone> original(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Seoul"));
    EXPECT_EQ(game::FormatUploadTime(0, "en-US"), "Thursday, January 1, 1970 at 9:00\u202FAM");
    // Changed between two calls to show that the zone is looked up each time and not remembered
    // from the first. Los Angeles is eight hours behind UTC, so time 0 falls on the afternoon
    // before.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/Los_Angeles"));
    EXPECT_EQ(game::FormatUploadTime(0, "en-US"), "Wednesday, December 31, 1969 at 4:00\u202FPM");
    icu::TimeZone::adoptDefault(original.release());
}

TEST(UploadTimeText, UnknownCulturesAndZonesStillGiveATime) {
    EXPECT_FALSE(game::FormatUploadTime(0, "xx-not-a-culture", "UTC").empty());
    EXPECT_NE(game::FormatUploadTime(0, "en-US", "Mars/Olympus").find("1970"), std::string::npos);
    // Far beyond any real date. Even in milliseconds it still fits a signed 64-bit number, and
    // only some text is asked for, not a particular one.
    EXPECT_NE(game::FormatUploadTime(UINT64_MAX / 2000, "en-US", "UTC"), "");
}

// Dates hold characters no label shows elsewhere (U+202F, weekday names): the rows' font
// must draw them in every language, with no boxes.
TEST(UploadTimeText, EveryCharacterOfTheDatesIsDrawn) {
    engine::FontLibrary fonts;
    ASSERT_TRUE(fonts.IsReady());
    for (const auto& [code, culture] :
         {std::pair{"en", "en-US"}, std::pair{"ko", "ko-KR"}, std::pair{"ja", "ja-JP"}}) {
        fonts.SetLanguage(code);
        engine::FontLookup font = fonts.Find("Normal", 24);
        ASSERT_TRUE(font) << font.Error;
        // Seven days in a row cover every weekday. 50000 seconds after midnight is 13:53 and 10000
        // is 02:46, so both halves of the day appear in the text.
        for (int day = 0; day < 7; ++day) { // every weekday, morning and afternoon
            const std::string text =
                game::FormatUploadTime(static_cast<std::uint64_t>(day) * 86400 + 50000, culture,
                                       "UTC") +
                game::FormatUploadTime(static_cast<std::uint64_t>(day) * 86400 + 10000, culture,
                                       "UTC");
            for (const char32_t c : engine::DecodeUtf8(text)) {
                const engine::Font* face = font.Value->Glyph(c).Face;
                // Finding a face is not enough: it must really hold the character, or a box would
                // be drawn in its place.
                EXPECT_TRUE(face && face->Provides(c))
                    << "U+" << std::hex << static_cast<int>(c) << " in " << text;
            }
        }
    }
}

} // namespace
