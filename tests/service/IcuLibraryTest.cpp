#include "service/IcuLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The conversions size their buffers from the input: the widest cases in each direction
// must come through whole, and what is not valid becomes U+FFFD as in ICU's own strings.
TEST(IcuLibrary, TextsComeThroughTheLoadedLibraryWholeInBothDirections) {
    const service::IcuCommon& icu = service::Icu();
    ASSERT_TRUE(icu.IsLoaded()) << icu.Problem;
    for (const std::string& text : {std::string(), std::string("Pumpkin"),
                                    std::string("\xED\x98\xB8\xEB\xB0\x95"), // 호박: 3 bytes each
                                    std::string("\xF0\x9F\x8E\x83\xF0\x9F\x8D\xAC"), // 🎃🍬: pairs
                                    std::string(200, 'a') + "\xE3\x81\x8B"}) {
        UErrorCode status = U_ZERO_ERROR;
        const std::u16string wide = service::IcuFromUtf8(icu, text, status);
        ASSERT_TRUE(U_SUCCESS(status)) << icu.ErrorName(status);
        EXPECT_EQ(service::IcuToUtf8(icu, wide, status), text);
        EXPECT_TRUE(U_SUCCESS(status)) << icu.ErrorName(status);
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(service::IcuFromUtf8(icu,
                                   "a\xFF"
                                   "b",
                                   status),
              u"a\uFFFD"
              "b");
    const std::u16string lone = {u'x', static_cast<char16_t>(0xD800)};
    EXPECT_EQ(service::IcuToUtf8(icu, lone, status), "x\xEF\xBF\xBD");
    const std::u16string lones(5, static_cast<char16_t>(0xDC00)); // three bytes out for each
    EXPECT_EQ(service::IcuToUtf8(icu, lones, status).size(), 15u);
    EXPECT_TRUE(U_SUCCESS(status));
}

TEST(IcuLibrary, TheDateFormatsLoadBesideTheCommonLibrary) {
    const service::IcuFormats& dates = service::IcuDates();
    ASSERT_TRUE(dates.IsLoaded()) << dates.Problem;
    UChar zone[128];
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_GT(dates.DefaultTimeZone(zone, 128, &status), 0);
    EXPECT_TRUE(U_SUCCESS(status));
}

} // namespace
