/*
 * Breaks text into lines and places each glyph, in pixels measured from the block's top left
 * corner. Measure and Layout share the first half: find the font, decode the text into _text, and
 * split it into _spans that index into _text. Measure stops at the block's size, while Layout goes
 * on to the anchor, the lines and the pen position of each glyph. Both refill the same two
 * buffers, so two calls must not overlap on one object.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/LineBreak.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr size_t NO_BREAK = static_cast<size_t>(-1);

using Span = TextLayout::LineSpan;

// Tabs become spaces; carriage returns and other control codes vanish; '\n' stays.
void Decode(std::string_view text, std::u32string& out) {
    out.clear();
    ForEachCodePoint(text, [&](char32_t codePoint) {
        if (codePoint == U'\t') {
            out.push_back(U' ');
        } else if (codePoint == U'\n' || !IsInvisible(codePoint)) {
            out.push_back(codePoint);
        }
    });
}

// Kerning applies just within a line, so the glyph at `begin` gets none. LineEnd and Width both
// add up these steps, which keeps the wrapping decision and the stored width in agreement.
int Step(Font& font, const std::u32string& text, size_t begin, size_t index) {
    const int kerning = index > begin ? font.Kerning(text[index - 1], text[index]) : 0;
    return kerning + font.Glyph(text[index]).Advance;
}

int Width(Font& font, const std::u32string& text, size_t begin, size_t end) {
    int pen = 0;
    for (size_t i = begin; i < end; ++i) {
        pen += Step(font, text, begin, i);
    }
    return pen;
}

// Where the line starting at `begin` ends, filling greedily up to `wrapWidth`. A word too
// long for the width gets a line of its own and overflows it: cutting it would hurt more.
size_t LineEnd(Font& font, const std::u32string& text, size_t begin, size_t end, int wrapWidth) {
    // With glyphs 10 wide, no kerning and a width of 50, "abc def" records a break at index 4,
    // before the "d". The "d" brings the pen to 50, which still fits; the "e" brings it to 60, so
    // the line ends at 4.
    int pen = 0;
    size_t lastBreak = NO_BREAK;
    bool isOverflowing = false;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin && CanBreakBetween(text[i - 1], text[i])) {
            // The line is already too wide and had no earlier break, so it ends at the first one
            // that comes.
            if (isOverflowing) {
                return i;
            }
            lastBreak = i;
        }
        pen += Step(font, text, begin, i);
        // Spaces may run past the width because BreakParagraph trims them from the end of the
        // line.
        if (pen > wrapWidth && !IsSpace(text[i])) {
            if (lastBreak != NO_BREAK) {
                return lastBreak;
            }
            isOverflowing = true;
        }
    }
    return end;
}

void BreakParagraph(Font& font, const std::u32string& text, size_t begin, size_t end, int wrapWidth,
                    std::vector<Span>& lines) {
    // Without wrapping the paragraph is one line, and its trailing spaces count towards the width.
    if (wrapWidth <= 0) {
        lines.push_back({begin, end, Width(font, text, begin, end)});
        return;
    }
    // The body runs at least once, so an empty paragraph still yields a blank line. LineEnd
    // returns an index beyond `begin` whenever text is left, so the loop moves forward.
    do {
        const size_t lineEnd = LineEnd(font, text, begin, end, wrapWidth);
        size_t visibleEnd = lineEnd;
        while (visibleEnd > begin && IsSpace(text[visibleEnd - 1])) {
            --visibleEnd;
        }
        lines.push_back({begin, visibleEnd, Width(font, text, begin, visibleEnd)});
        begin = lineEnd;
    } while (begin < end);
}

void BreakLines(Font& font, const std::u32string& text, int wrapWidth, std::vector<Span>& lines) {
    lines.clear();
    if (text.empty()) {
        return;
    }
    size_t begin = 0;
    // Each '\n' starts another paragraph, even at the very end: "a\n" gives two lines, the second
    // one empty. Text that is empty after decoding gives none.
    while (true) {
        const size_t newline = text.find(U'\n', begin);
        const size_t end = newline == std::u32string::npos ? text.size() : newline;
        BreakParagraph(font, text, begin, end, wrapWidth, lines);
        if (newline == std::u32string::npos) {
            return;
        }
        begin = newline + 1;
    }
}

int LineAdvance(const Font& font, float lineSpacing) {
    const float spacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
    // At least one pixel, so that a zero or negative spacing still moves each line below the one
    // before.
    return std::max(1, static_cast<int>(std::lround(font.LineSkip() * spacing)));
}

// The last line counts with its full height instead of the advance: three lines with an advance of
// 60 and a height of 55 take 2 * 60 + 55 = 175.
int BlockHeight(const Font& font, int lineCount, int lineAdvance) {
    return lineCount == 0 ? 0 : (lineCount - 1) * lineAdvance + font.Height();
}

int MaxWidth(const std::vector<Span>& lines) {
    int width = 0;
    for (const Span& line : lines) {
        width = std::max(width, line.Width);
    }
    return width;
}

// blockWidth is the widest line, so the result is not negative. A line of 120 in a block of 200
// starts at 40 when centred and at 80 when aligned right.
int AlignedX(TextStyle::HorizontalAlign align, int blockWidth, int lineWidth) {
    switch (align) {
    case TextStyle::HorizontalAlign::Centre:
        return (blockWidth - lineWidth) / 2;
    case TextStyle::HorizontalAlign::Right:
        return blockWidth - lineWidth;
    case TextStyle::HorizontalAlign::Left:
        break;
    }
    return 0;
}

int AnchorX(TextStyle::HorizontalAlign align, int width) {
    switch (align) {
    case TextStyle::HorizontalAlign::Centre:
        return width / 2;
    case TextStyle::HorizontalAlign::Right:
        return width;
    case TextStyle::HorizontalAlign::Left:
        break;
    }
    return 0;
}

// Measured down from the top of the block, so Bottom gives the full height.
int AnchorY(TextStyle::VerticalAlign align, int height) {
    switch (align) {
    case TextStyle::VerticalAlign::Middle:
        return height / 2;
    case TextStyle::VerticalAlign::Bottom:
        return height;
    case TextStyle::VerticalAlign::Top:
        break;
    }
    return 0;
}

} // namespace

TextSize TextLayout::Measure(std::string_view text, const TextStyle& style) {
    TextSize size;
    const FontLookup font = _fonts.Find(style.FontName, style.PixelSize);
    if (!font) {
        size.Error = font.Error;
        return size;
    }
    Decode(text, _text);
    BreakLines(*font.Value, _text, style.WrapWidth, _spans);
    size.LineCount = static_cast<int>(_spans.size());
    size.Width = MaxWidth(_spans);
    size.Height =
        BlockHeight(*font.Value, size.LineCount, LineAdvance(*font.Value, style.LineSpacing));
    return size;
}

TextLayoutResult TextLayout::Layout(std::string_view text, const TextStyle& style) {
    TextLayoutResult result;
    const FontLookup found = _fonts.Find(style.FontName, style.PixelSize);
    if (!found) {
        result.Error = found.Error;
        return result;
    }
    Font& font = *found.Value;
    result.PrimaryFont = &font;
    Decode(text, _text);
    BreakLines(font, _text, style.WrapWidth, _spans);

    const int lineAdvance = LineAdvance(font, style.LineSpacing);
    const int lineCount = static_cast<int>(_spans.size());
    result.Width = MaxWidth(_spans);
    result.Height = BlockHeight(font, lineCount, lineAdvance);
    result.AnchorX = AnchorX(style.Horizontal, result.Width);
    result.AnchorY = AnchorY(style.Vertical, result.Height);
    // An upper bound, since newlines and trimmed spaces produce no glyph.
    result.Glyphs.reserve(_text.size());
    result.Lines.reserve(_spans.size());

    for (int lineIndex = 0; lineIndex < lineCount; ++lineIndex) {
        const Span& span = _spans[lineIndex];
        TextLine line;
        line.FirstGlyph = static_cast<int>(result.Glyphs.size());
        line.GlyphCount = static_cast<int>(span.End - span.Begin);
        line.X = AlignedX(style.Horizontal, result.Width, span.Width);
        // The first baseline lies one ascent below the top, which puts the block's top at 0. With
        // an ascent of 40 and an advance of 60, the third line's baseline is at 160.
        line.Baseline = lineIndex * lineAdvance + font.Ascent();
        line.Width = span.Width;
        int pen = line.X;
        for (size_t i = span.Begin; i < span.End; ++i) {
            if (i > span.Begin) {
                // Added before the glyph is placed, because kerning shifts the right-hand glyph of
                // the pair. The sum has to match Step, or the glyphs would not fill the width used
                // for alignment.
                pen += font.Kerning(_text[i - 1], _text[i]);
            }
            const Font::GlyphInfo& glyph = font.Glyph(_text[i]);
            result.Glyphs.push_back({_text[i], glyph.Face, pen, line.Baseline});
            pen += glyph.Advance;
        }
        result.Lines.push_back(line);
    }
    return result;
}

} // namespace engine
