#include "game/leaderboard/UploadTimeText.h"

#include "service/IcuLibrary.h"

#include <map>
#include <memory>
#include <utility>

namespace game {
namespace {

struct DateFormatCloser {
    void operator()(UDateFormat* format) const { service::IcuDates().CloseDateFormat(format); }
};
using DateFormatPtr = std::unique_ptr<UDateFormat, DateFormatCloser>;

// Making a formatter costs far more than using one, and a page has up to 100 rows: one
// per culture and zone is kept (main thread only, like every caller).
using FormatterKey = std::pair<std::string, std::string>;

// ICU's locale id for a language tag; the root locale for a tag it does not take whole.
std::string LocaleForTag(const service::IcuCommon& icu, const std::string& tag) {
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu.ForLanguageTag(tag.c_str(), id, sizeof(id), &parsed, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING ||
        parsed != static_cast<int32_t>(tag.size())) {
        return std::string();
    }
    return std::string(id, static_cast<std::size_t>(length));
}

const UDateFormat* Formatter(std::string_view culture, std::string_view timeZone) {
    static std::map<FormatterKey, DateFormatPtr> formatters;
    FormatterKey key{std::string(culture), std::string(timeZone)};
    if (auto found = formatters.find(key); found != formatters.end()) {
        return found->second.get();
    }
    const service::IcuCommon& icu = service::Icu();
    const service::IcuFormats& dates = service::IcuDates();
    if (!icu.IsLoaded() || !dates.IsLoaded()) {
        return formatters.emplace(std::move(key), nullptr).first->second.get();
    }
    const std::string locale = LocaleForTag(icu, key.first);
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string id = service::IcuFromUtf8(icu, timeZone, status);
    // An unknown id gives ICU's "Etc/Unknown", which behaves as UTC.
    DateFormatPtr format(dates.OpenDateFormat(UDAT_SHORT, UDAT_FULL, locale.c_str(), id.data(),
                                              static_cast<int32_t>(id.size()), nullptr, -1,
                                              &status));
    if (U_FAILURE(status)) {
        format.reset();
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
    const service::IcuCommon& icu = service::Icu();
    const service::IcuFormats& dates = service::IcuDates();
    if (!icu.IsLoaded() || !dates.IsLoaded()) {
        return std::string();
    }
    UChar id[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = dates.DefaultTimeZone(id, 128, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        return std::string();
    }
    return service::IcuToUtf8(icu, std::u16string_view(id, static_cast<std::size_t>(length)),
                              status);
}

std::string FormatUploadTime(std::uint64_t seconds, std::string_view culture,
                             std::string_view timeZone) {
    const std::string zone = timeZone.empty() ? DefaultZoneId() : std::string(timeZone);
    const UDateFormat* format = Formatter(culture, zone);
    if (!format) {
        return std::to_string(seconds);
    }
    // UDate counts milliseconds in a double: exact far beyond any real upload time.
    const UDate date = static_cast<UDate>(seconds) * 1000.0;
    const service::IcuFormats& dates = service::IcuDates();
    std::u16string text(64, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = dates.FormatDate(format, date, text.data(), static_cast<int32_t>(text.size()),
                                      nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        text.assign(static_cast<std::size_t>(length), u'\0');
        length = dates.FormatDate(format, date, text.data(), length, nullptr, &status);
    }
    if (U_FAILURE(status)) {
        return std::to_string(seconds);
    }
    text.resize(static_cast<std::size_t>(length));
    return service::IcuToUtf8(service::Icu(), text, status);
}

} // namespace game
