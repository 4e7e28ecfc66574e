#pragma once
// UTF-8 to code points for everything the text room draws. Text arrives from files and
// players, so malformed bytes are expected: each one becomes U+FFFD and decoding goes on.

#include <string>
#include <string_view>

namespace engine {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes `text`. Overlong forms, surrogates, values past U+10FFFF, stray continuation
// bytes and truncated sequences each yield one U+FFFD per maximal bad subpart (the
// Unicode-recommended practice), so "a\xE2\x82b" gives a, U+FFFD, b.
std::u32string DecodeUtf8(std::string_view text);

// Calls `visit(char32_t)` for each code point without allocating (layout hot path).
template <typename Visitor>
void ForEachCodePoint(std::string_view text, Visitor&& visit);

// Encodes one code point; invalid ones (surrogates, > U+10FFFF) encode U+FFFD.
std::string EncodeUtf8(char32_t codePoint);

namespace utf8_detail {
// Reads one code point starting at `text[index]` and advances `index` past it.
char32_t Next(std::string_view text, size_t& index);
} // namespace utf8_detail

template <typename Visitor>
void ForEachCodePoint(std::string_view text, Visitor&& visit) {
    size_t index = 0;
    while (index < text.size()) {
        visit(utf8_detail::Next(text, index));
    }
}

} // namespace engine
