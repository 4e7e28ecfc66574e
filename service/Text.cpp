/*
 * Decodes UTF-8 into code points and builds the text checks on the result. A user name is checked
 * as UTF-8, converted to UTF-16, composed to NFC through ICU and converted back; only then is it
 * counted and searched for control characters, so the limits hold for the text that is returned.
 * Key texts skip ICU and are measured in bytes. A refused text comes back as an error whose
 * message names the broken rule.
 */
#include "service/Text.h"

#include "service/Limits.h"

#include "service/IcuLibrary.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace service {
namespace {

// Decodes well-formed UTF-8 (RFC 3629); nullopt at the first malformed sequence.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // The byte count is an upper bound, since a code point takes one to four bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The high bits of the lead byte give the length and its low bits start the value: C3 A9
        // begins as 0x03 and becomes (0x03 << 6) | 0x29 = U+00E9. The minimum is the smallest
        // value that needs this length.
        if ((lead & 0xe0) == 0xc0) {
            length = 2;
            codePoint = lead & 0x1f;
            minimum = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3;
            codePoint = lead & 0x0f;
            minimum = 0x800;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // Must come before the loop below, which reads up to text[i + length - 1] without looking
        // at the end.
        if (i + static_cast<std::size_t>(length) > text.size()) {
            return std::nullopt;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return std::nullopt;
            }
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        // The bit patterns alone let overlong forms through: C0 AF yields 0x2F, below the two-byte
        // minimum 0x80. F4 90 80 80 yields 0x110000, past the last code point.
        if (codePoint < minimum || codePoint > 0x10ffff ||
            (codePoint >= 0xd800 && codePoint <= 0xdfff)) {
            return std::nullopt;
        }
        out.push_back(codePoint);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string CodePointName(char32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "U+%04X", static_cast<unsigned>(codePoint));
    return buffer;
}

std::optional<std::size_t> FirstControl(const std::vector<char32_t>& codePoints) {
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        if (IsControlCharacter(codePoints[i])) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    return DecodeUtf8(text).has_value();
}

bool IsControlCharacter(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
}

// A fault in the text gives InvalidArgument or TooLarge, while an unusable ICU gives
// StorageFailure, so callers can tell a bad name from a broken setup.
Result<std::string> NormalizeUserName(std::string_view name) {
    if (!IsValidUtf8(name)) {
        return MakeError(ErrorCode::InvalidArgument, "the user name is not valid UTF-8 text");
    }
    const IcuCommon& icu = Icu();
    if (!icu.IsLoaded()) {
        return MakeError(ErrorCode::StorageFailure,
                         "Unicode normalisation is unavailable: " + icu.Problem);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = icu.GetNfcInstance(&status);
    if (U_FAILURE(status) || nfc == nullptr) {
        return MakeError(ErrorCode::StorageFailure,
                         std::string("Unicode normalisation is unavailable: ") +
                             icu.ErrorName(status));
    }
    const std::u16string source = IcuFromUtf8(icu, name, status);
    std::u16string normalized;
    if (U_SUCCESS(status)) {
        // Asked for the length first: composition may also lengthen a text.
        const int32_t length = icu.Normalize(
            nfc, source.data(), static_cast<int32_t>(source.size()), nullptr, 0, &status);
        // With no buffer, ICU reports the needed length together with an overflow. The status must
        // be cleared, because ICU functions do nothing when handed a failure status.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            status = U_ZERO_ERROR;
        }
        normalized.resize(static_cast<std::size_t>(length));
        if (U_SUCCESS(status) && length > 0) {
            // The buffer has exactly the needed length and so no room for a terminating zero; ICU
            // flags that with a mere warning, which U_SUCCESS accepts.
            icu.Normalize(nfc, source.data(), static_cast<int32_t>(source.size()),
                          normalized.data(), length, &status);
        }
    }
    const std::string text = U_SUCCESS(status) ? IcuToUtf8(icu, normalized, status) : "";
    if (U_FAILURE(status)) {
        return MakeError(ErrorCode::InvalidArgument,
                         std::string("the user name cannot be normalised: ") +
                             icu.ErrorName(status));
    }
    // Counts code points of the composed text, so 'e' followed by U+0301 is one character. The
    // dereference relies on the converted text being well-formed UTF-8.
    const std::vector<char32_t> codePoints = *DecodeUtf8(text);
    if (codePoints.size() < MIN_USER_NAME_CHARACTERS) {
        return MakeError(ErrorCode::InvalidArgument, "the user name is empty");
    }
    if (std::optional<std::size_t> control = FirstControl(codePoints)) {
        return MakeError(ErrorCode::InvalidArgument,
                         "the user name contains the control character " +
                             CodePointName(codePoints[*control]) + " at character " +
                             std::to_string(*control + 1) + "; use visible characters only");
    }
    if (codePoints.size() > MAX_USER_NAME_CHARACTERS) {
        return MakeError(ErrorCode::TooLarge,
                         "the user name has " + std::to_string(codePoints.size()) +
                             " characters; at most " + std::to_string(MAX_USER_NAME_CHARACTERS) +
                             " are allowed");
    }
    return text;
}

// The size is checked before decoding, so at most maxBytes bytes get decoded. The text is not
// normalised: composed and decomposed spellings of a word stay different keys.
Status CheckKeyText(std::string_view what, std::string_view text, std::size_t maxBytes) {
    const std::string field(what);
    if (text.empty()) {
        return MakeError(ErrorCode::InvalidArgument, "the " + field + " is empty");
    }
    if (text.size() > maxBytes) {
        return MakeError(ErrorCode::TooLarge, "the " + field + " has " +
                                                  std::to_string(text.size()) + " bytes; at most " +
                                                  std::to_string(maxBytes) + " are allowed");
    }
    const std::optional<std::vector<char32_t>> codePoints = DecodeUtf8(text);
    if (!codePoints) {
        return MakeError(ErrorCode::InvalidArgument, "the " + field + " is not valid UTF-8 text");
    }
    if (std::optional<std::size_t> control = FirstControl(*codePoints)) {
        return MakeError(ErrorCode::InvalidArgument, "the " + field +
                                                         " contains the control character " +
                                                         CodePointName((*codePoints)[*control]));
    }
    return Ok();
}

} // namespace service
