#pragma once
// ICU, loaded the first time a user name is normalised or a date is formatted. Its common
// and internationalisation libraries (and their 30 MB of data) would otherwise be linked at
// every start of the game, which uses them only on leaderboard pages and name checks.
//
// The C interface is used because its entry points can be looked up by name; the names carry
// ICU's version suffix, as the headers the build used declare them.

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <string>
#include <string_view>

namespace service {

// libicuuc: normalisation, UTF-8 conversion, locales, error names.
struct IcuCommon {
    decltype(&unorm2_getNFCInstance) GetNfcInstance = nullptr;
    decltype(&unorm2_normalize) Normalize = nullptr;
    decltype(&u_strFromUTF8WithSub) FromUtf8 = nullptr;
    decltype(&u_strToUTF8WithSub) ToUtf8 = nullptr;
    decltype(&u_errorName) ErrorName = nullptr;
    decltype(&uloc_forLanguageTag) ForLanguageTag = nullptr;
    std::string Problem; // why it could not be loaded; empty once it is

    bool IsLoaded() const { return Problem.empty(); }
};

// libicui18n: date formats and the device's time zone.
struct IcuFormats {
    decltype(&udat_open) OpenDateFormat = nullptr;
    decltype(&udat_format) FormatDate = nullptr;
    decltype(&udat_close) CloseDateFormat = nullptr;
    decltype(&ucal_getDefaultTimeZone) DefaultTimeZone = nullptr;
    std::string Problem;

    bool IsLoaded() const { return Problem.empty(); }
};

// Each loaded once for the program run (any thread) and never unloaded.
const IcuCommon& Icu();
const IcuFormats& IcuDates();

// UTF-8 to UTF-16 and back through the loaded library; what is not valid becomes U+FFFD,
// as in ICU's own UnicodeString conversions.
std::u16string IcuFromUtf8(const IcuCommon& icu, std::string_view text, UErrorCode& status);
std::string IcuToUtf8(const IcuCommon& icu, std::u16string_view text, UErrorCode& status);

} // namespace service
