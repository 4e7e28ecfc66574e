#pragma once
// Where a line may wrap. Spaced scripts (Latin, Korean Hangul) wrap at spaces; Chinese
// characters and Japanese kana wrap between any two characters, except that closing
// punctuation and small kana never start a line and opening brackets never end one.

namespace engine {

bool IsSpace(char32_t codePoint);

// Characters that are not drawn and take no room (control codes other than space/tab).
bool IsInvisible(char32_t codePoint);

// True when a character that wraps on its own (Han, kana, CJK punctuation, full width).
bool IsCharacterWrapped(char32_t codePoint);

// May a line end between `before` and `after`?
bool CanBreakBetween(char32_t before, char32_t after);

} // namespace engine
