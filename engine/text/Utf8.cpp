/*
 * Converts between UTF-8 bytes and code points. Decoding runs through Next, which classifies the
 * lead byte, checks each following byte against its allowed range and adds six bits from each.
 * Encoding picks the sequence length from the size of the code point and splits its bits the same
 * way.
 */
#include "engine/text/Utf8.h"

namespace engine {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The allowed range of the second byte narrows for some lead bytes: this is what rules out
// overlong encodings, surrogates and values past U+10FFFF without decoding first.
struct LeadInfo {
    int Length = 0; // 0: not a valid lead byte
    unsigned char SecondMin = 0x80;
    unsigned char SecondMax = 0xBF;
    char32_t Bits = 0;
};

// Continuation bytes, C0, C1 and F5 upwards fall through to Length 0. Bits holds the part of the
// value carried by the lead byte.
LeadInfo Lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF, static_cast<char32_t>(byte & 0x1F)};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        // After E0, a second byte below A0 would give a value under 0x800, which fits two bytes.
        // After ED, one above 9F would reach the surrogates at 0xD800.
        const unsigned char min = byte == 0xE0 ? 0xA0 : 0x80;
        const unsigned char max = byte == 0xED ? 0x9F : 0xBF;
        return {3, min, max, static_cast<char32_t>(byte & 0x0F)};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        // The same for four bytes: F0 needs 90 or more to reach 0x10000, and F4 with more than 8F
        // would pass 0x10FFFF.
        const unsigned char min = byte == 0xF0 ? 0x90 : 0x80;
        const unsigned char max = byte == 0xF4 ? 0x8F : 0xBF;
        return {4, min, max, static_cast<char32_t>(byte & 0x07)};
    }
    return {};
}

} // namespace

namespace utf8_detail {

// The index must lie inside the text. It moves on by at least one byte even for bad input, so a
// loop over Next ends.
char32_t Next(std::string_view text, size_t& index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    ++index;
    if (lead < 0x80) {
        return lead;
    }
    const LeadInfo info = Lead(lead);
    if (info.Length == 0) {
        return REPLACEMENT_CHARACTER;
    }
    char32_t value = info.Bits;
    for (int i = 1; i < info.Length; ++i) {
        if (index >= text.size()) {
            return REPLACEMENT_CHARACTER;
        }
        const auto byte = static_cast<unsigned char>(text[index]);
        const bool inRange =
            i == 1 ? (byte >= info.SecondMin && byte <= info.SecondMax) : IsContinuation(byte);
        if (!inRange) {
            return REPLACEMENT_CHARACTER; // the offending byte starts the next code point
        }
        // For E2 82 AC the value goes from 0x2 to 0x82 and then to 0x20AC.
        value = (value << 6) | (byte & 0x3F);
        ++index;
    }
    return value;
}

} // namespace utf8_detail

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string result;
    // A code point takes at least one byte, so the byte count is enough room.
    result.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t codePoint) { result.push_back(codePoint); });
    return result;
}

std::string EncodeUtf8(char32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = REPLACEMENT_CHARACTER;
    }
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

} // namespace engine
