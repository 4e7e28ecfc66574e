#pragma once
// Checks of the texts the services accept. Texts are UTF-8; a malformed byte sequence is
// refused, never replaced.

#include "service/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace service {

// Well-formed UTF-8: no stray or overlong sequences, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// True for the Unicode control characters (general category Cc: U+0000-U+001F, U+007F-U+009F).
bool IsControlCharacter(char32_t codePoint);

// A user name as it is stored and shown: the text in Unicode NFC, which must then be 1 to
// MAX_USER_NAME_CHARACTERS code points without control characters. Never shortened.
Result<std::string> NormalizeUserName(std::string_view name);

// A key-like text (data keys, statistic names, identifiers): 1 to maxBytes bytes of valid
// UTF-8 without control characters. `what` names the field in the message ("data key").
Status CheckKeyText(std::string_view what, std::string_view text, std::size_t maxBytes);

} // namespace service
