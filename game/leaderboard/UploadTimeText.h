#pragma once
// When an entry was uploaded, as the leaderboard rows show it: the culture's full date and
// short time (in English "Thursday, January 1, 1970 at 9:00 AM"), in the device's local
// time zone, written by ICU in the culture the stored "Language" chooses.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The culture of a stored "Language" value: 1 "ko-KR", 2 "ja-JP", anything else "en-US".
const char* CultureForLanguage(int language);

// seconds since 1970-01-01 00:00:00 UTC. timeZone: an IANA zone id ("Asia/Seoul"); empty
// for the device's own. A culture or zone ICU does not know falls back to its root forms
// and to UTC rather than failing, so a row always shows a time.
std::string FormatUploadTime(std::uint64_t seconds, std::string_view culture,
                             std::string_view timeZone = {});

} // namespace game
