#pragma once
// Turns a string into positioned glyphs. Lines come from explicit '\n' and, given a wrap
// width, from word wrap (spaced scripts) or character wrap (Chinese characters, kana).
// Horizontal alignment lines each line up inside the widest one; the anchor tells the
// caller which point of the text block to put at its position (e.g. the centre of the top
// edge for centred, top-aligned text), so a label positions text without re-measuring.

#include "engine/text/FontLibrary.h"
#include "engine/text/TextStyle.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PositionedGlyph {
    char32_t CodePoint = 0;
    Font* Face = nullptr; // the face that draws it (may be a fallback)
    int X = 0;            // pen position, pixels from the block's left edge
    int Baseline = 0;     // pixels from the block's top edge
};

struct TextLine {
    int FirstGlyph = 0;
    int GlyphCount = 0;
    int X = 0; // left edge after alignment
    int Baseline = 0;
    int Width = 0;
};

// The size of laid-out text: widest line by all lines. Error is set when the font failed.
struct TextSize {
    int Width = 0;
    int Height = 0;
    int LineCount = 0;
    std::string Error;

    bool IsOk() const { return Error.empty(); }
};

struct TextLayoutResult {
    std::vector<PositionedGlyph> Glyphs;
    std::vector<TextLine> Lines;
    int Width = 0;
    int Height = 0;
    int AnchorX = 0; // the point that goes at the text's position
    int AnchorY = 0;
    Font* PrimaryFont = nullptr;
    std::string Error;

    bool IsOk() const { return Error.empty(); }
};

class TextLayout {
public:
    explicit TextLayout(FontLibrary& fonts) : _fonts(fonts) {}

    TextLayoutResult Layout(std::string_view text, const TextStyle& style);

    // The same size Layout would give, without building glyphs.
    TextSize Measure(std::string_view text, const TextStyle& style);

    FontLibrary& Fonts() { return _fonts; }

    // One line as a range of decoded code points, before positioning.
    struct LineSpan {
        size_t Begin = 0;
        size_t End = 0;
        int Width = 0;
    };

private:
    FontLibrary& _fonts;
    std::u32string _text;         // decoded text, reused between calls
    std::vector<LineSpan> _spans; // likewise
};

} // namespace engine
