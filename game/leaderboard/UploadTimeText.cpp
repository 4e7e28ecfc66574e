#include "game/leaderboard/UploadTimeText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <utility>

namespace game {
namespace {

// Making a formatter costs far more than using one, and a page has up to 100 rows: one
// per culture and zone is kept (main thread only, like every caller).
using FormatterKey = std::pair<std::string, std::string>;

const icu::DateFormat* Formatter(std::string_view culture, std::string_view timeZone) {
    static std::map<FormatterKey, std::unique_ptr<icu::DateFormat>> formatters;
    FormatterKey key{std::string(culture), std::string(timeZone)};
    if (auto found = formatters.find(key); found != formatters.end()) {
        return found->second.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(key.first, status);
    if (U_FAILURE(status)) {
        locale = icu::Locale::getRoot();
    }
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kFull, icu::DateFormat::kShort, locale));
    if (format) {
        const icu::UnicodeString id = icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZone.data(), static_cast<int32_t>(timeZone.size())));
        // An unknown id gives ICU's "Etc/Unknown", which behaves as UTC.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(id));
    }
    return formatters.emplace(std::move(key), std::move(format)).first->second.get();
}

} // namespace

const char* CultureForLanguage(int language) {
    switch (language) {
    case 1:
        return "ko-KR";
    case 2:
        return "ja-JP";
    default:
        return "en-US";
    }
}

// The id of the zone ICU takes for the device's own (TZ, else /etc/localtime), asked each
// time so a formatter never keeps a zone the device has left.
std::string DefaultZoneId() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    std::string out;
    if (zone) {
        zone->getID(id).toUTF8String(out);
    }
    return out;
}

std::string FormatUploadTime(std::uint64_t seconds, std::string_view culture,
                             std::string_view timeZone) {
    const std::string zone = timeZone.empty() ? DefaultZoneId() : std::string(timeZone);
    const icu::DateFormat* format = Formatter(culture, zone);
    if (!format) {
        return std::to_string(seconds);
    }
    // UDate counts milliseconds in a double: exact far beyond any real upload time.
    const UDate date = static_cast<UDate>(seconds) * 1000.0;
    icu::UnicodeString text;
    format->format(date, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace game
