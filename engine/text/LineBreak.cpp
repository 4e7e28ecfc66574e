#include "engine/text/LineBreak.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

struct Range {
    char32_t First;
    char32_t Last;
};

constexpr std::array<Range, 12> CHARACTER_WRAPPED = {{
    {0x2E80, 0x2FFF},   // CJK radicals, Kangxi radicals
    {0x3000, 0x303F},   // CJK symbols and punctuation
    {0x3040, 0x309F},   // Hiragana
    {0x30A0, 0x30FF},   // Katakana
    {0x31F0, 0x31FF},   // Katakana phonetic extensions
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFF00, 0xFF60},   // full-width forms
    {0xFF61, 0xFF9F},   // half-width katakana and punctuation
    {0xFFE0, 0xFFEF},   // full-width signs
    {0x20000, 0x3FFFF}, // CJK extensions B and later
}};

// Must not begin a line: closing brackets, stops, small kana, prolonged sound mark.
constexpr char32_t NO_LINE_START[] = {
    U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'ー', U'～', U'）',
    U'」', U'』', U'】', U'〕', U'〉', U'》', U'］', U'｝', U'ぁ', U'ぃ', U'ぅ', U'ぇ',
    U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ',
    U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'々', U')',
    U']',  U'}',  U',',  U'.',  U'!',  U'?',  U':',  U';',  U'%'};

// Must not end a line: opening brackets.
constexpr char32_t NO_LINE_END[] = {U'（', U'「', U'『', U'【', U'〔', U'〈',
                                    U'《', U'［', U'｛', U'(',  U'[',  U'{'};

template <size_t N>
bool Contains(const char32_t (&set)[N], char32_t codePoint) {
    return std::find(std::begin(set), std::end(set), codePoint) != std::end(set);
}

} // namespace

bool IsSpace(char32_t codePoint) {
    return codePoint == U' ' || codePoint == U'\t' || codePoint == 0x3000;
}

bool IsInvisible(char32_t codePoint) {
    return (codePoint < 0x20 && codePoint != U'\t') || codePoint == 0x7F;
}

bool IsCharacterWrapped(char32_t codePoint) {
    return std::any_of(CHARACTER_WRAPPED.begin(), CHARACTER_WRAPPED.end(),
                       [&](const Range& r) { return codePoint >= r.First && codePoint <= r.Last; });
}

bool CanBreakBetween(char32_t before, char32_t after) {
    if (IsSpace(after)) {
        return false; // spaces hang at the end of the line they follow
    }
    if (IsSpace(before)) {
        return true;
    }
    if (!IsCharacterWrapped(before) && !IsCharacterWrapped(after)) {
        return false;
    }
    return !Contains(NO_LINE_START, after) && !Contains(NO_LINE_END, before);
}

} // namespace engine
