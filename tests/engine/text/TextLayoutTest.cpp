/*
 * Tests how TextLayout turns text and a TextStyle into positioned lines and glyphs, and that
 * Measure gives the same size without returning them. Lines refer to a run in one shared glyph
 * array by FirstGlyph and GlyphCount, so tests go from a line to its glyphs by index. Real fonts
 * supply the widths, so the checks compare results with each other or with the wrap width and
 * avoid fixed pixel sizes.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/LineBreak.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using HAlign = TextStyle::HorizontalAlign;
using VAlign = TextStyle::VerticalAlign;

class TextLayoutTest : public ::testing::Test {
protected:
    // A wrap width of 0 turns wrapping off, so lines then end just at newlines.
    TextStyle Style(int wrapWidth = 0, HAlign horizontal = HAlign::Left) const {
        TextStyle style;
        style.PixelSize = 20;
        style.WrapWidth = wrapWidth;
        style.Horizontal = horizontal;
        return style;
    }

    // A line may exceed the wrap width only if nothing inside it allowed a break.
    void ExpectLinesFit(const TextLayoutResult& layout, int wrapWidth) {
        for (const TextLine& line : layout.Lines) {
            if (line.Width <= wrapWidth) {
                continue;
            }
            // A break needs a pair of glyphs, so the scan starts at the second one; a line of a
            // single glyph may be as wide as it likes.
            for (int i = line.FirstGlyph + 1; i < line.FirstGlyph + line.GlyphCount; ++i) {
                EXPECT_FALSE(
                    CanBreakBetween(layout.Glyphs[i - 1].CodePoint, layout.Glyphs[i].CodePoint))
                    << "line of width " << line.Width << " could have wrapped at glyph " << i;
            }
        }
    }

    // _fonts must be declared before _layout, which is built from it.
    FontLibrary _fonts;
    TextLayout _layout{_fonts};
};

TEST_F(TextLayoutTest, SizeGrowsWithTheTextAndWithItsLines) {
    const TextSize one = _layout.Measure("7", Style());
    const TextSize three = _layout.Measure("777", Style());
    const TextSize twoLines = _layout.Measure("777\n7", Style());
    ASSERT_TRUE(one.IsOk()) << one.Error;
    EXPECT_GT(one.Width, 0);
    EXPECT_GT(three.Width, one.Width);
    EXPECT_EQ(three.Height, one.Height);
    EXPECT_EQ(twoLines.Width, three.Width); // the widest line
    EXPECT_GT(twoLines.Height, three.Height);
    EXPECT_EQ(twoLines.LineCount, 2);

    // Empty text has no height at all, not the height of one blank line.
    const TextSize empty = _layout.Measure("", Style());
    EXPECT_EQ(empty.Width, 0);
    EXPECT_EQ(empty.Height, 0);
    // The blank line between two newlines counts as a line of its own.
    EXPECT_EQ(_layout.Measure("a\n\nb", Style()).LineCount, 3);
}

TEST_F(TextLayoutTest, MeasureAgreesWithLayout) {
    const char* texts[] = {"",
                           "Trick or treat!",
                           "two\nlines",
                           "사탕을 주세요 아니면 장난칠 거예요",
                           "お菓子をくれないといたずらするぞ。",
                           "  padded  "};
    // Run without wrapping and with a narrow width, since Measure must break lines at the same
    // places as Layout to agree on height and line count.
    for (int wrap : {0, 90}) {
        for (const char* text : texts) {
            const TextSize size = _layout.Measure(text, Style(wrap));
            const TextLayoutResult layout = _layout.Layout(text, Style(wrap));
            EXPECT_EQ(size.Width, layout.Width) << text;
            EXPECT_EQ(size.Height, layout.Height) << text;
            EXPECT_EQ(size.LineCount, static_cast<int>(layout.Lines.size())) << text;
        }
    }
}

TEST_F(TextLayoutTest, WrappingAddsLinesThatFitTheWidth) {
    struct Case {
        const char* Language;
        const char* Text;
    };
    // The languages wrap by different rules: English and Korean at spaces, Japanese between
    // characters.
    const Case cases[] = {
        {"en", "The werewolf dropped three candies and ran off into the night"},
        {"ko", "늑대인간이 사탕 세 개를 떨어뜨리고 밤 속으로 달아났다"},
        {"ja", "狼男はキャンディーを三つ落として、夜の中へ逃げていった。"},
    };
    constexpr int WRAP = 120;
    for (const Case& c : cases) {
        ASSERT_TRUE(_fonts.SetLanguage(c.Language));
        // The unwrapped layout is the control: it has one line, so any further lines in the other
        // come from wrapping.
        const TextLayoutResult unwrapped = _layout.Layout(c.Text, Style());
        const TextLayoutResult wrapped = _layout.Layout(c.Text, Style(WRAP));
        ASSERT_TRUE(wrapped.IsOk()) << wrapped.Error;
        ASSERT_EQ(unwrapped.Lines.size(), 1u);
        EXPECT_GE(wrapped.Lines.size(), 3u) << c.Language;
        // Holds because no single word in these texts is wider than the wrap width.
        EXPECT_LE(wrapped.Width, WRAP) << c.Language;
        EXPECT_GT(wrapped.Height, unwrapped.Height);
        ExpectLinesFit(wrapped, WRAP);
    }
}

TEST_F(TextLayoutTest, OverLongWordGetsItsOwnLineAndOnlyItOverflows) {
    constexpr int WRAP = 60;
    const TextLayoutResult layout = _layout.Layout("a Supercalifragilistic b", Style(WRAP));
    // The lines are "a", the long word and "b": the word is not split, and "b" must not join the
    // line that already overflows.
    ASSERT_EQ(layout.Lines.size(), 3u);
    EXPECT_GT(layout.Lines[1].Width, WRAP);
    EXPECT_LE(layout.Lines[0].Width, WRAP);
    EXPECT_LE(layout.Lines[2].Width, WRAP);
    EXPECT_EQ(layout.Glyphs[layout.Lines[1].FirstGlyph].CodePoint, U'S');
    ExpectLinesFit(layout, WRAP);
}

TEST_F(TextLayoutTest, JapanesePunctuationNeverStartsALine) {
    // Sweep widths so some wrap lands right before the full stops.
    for (int wrap = 40; wrap < 200; wrap += 7) {
        // Widths run from 40 to 194 in steps of 7, so the break point moves through the text and
        // the punctuation rule is tried at many places.
        const TextLayoutResult layout =
            _layout.Layout("あいうえお。かきくけこ、さしすせそ。", Style(wrap));
        for (const TextLine& line : layout.Lines) {
            const char32_t first = layout.Glyphs[line.FirstGlyph].CodePoint;
            EXPECT_NE(first, U'。') << wrap;
            EXPECT_NE(first, U'、') << wrap;
        }
    }
}

TEST_F(TextLayoutTest, HorizontalAlignmentOffsetsShorterLines) {
    struct Case {
        HAlign Align;
        // Counted in halves to keep the expectation in whole numbers: with a slack of 31 the short
        // line moves by 0, 31 * 1 / 2 = 15, or 31 * 2 / 2 = 31.
        int SlackHalves;   // the short line moves by this many halves of the slack
        int AnchorDivisor; // anchor at width / divisor; 0: left edge
    };
    for (const Case& c :
         {Case{HAlign::Left, 0, 0}, Case{HAlign::Centre, 1, 2}, Case{HAlign::Right, 2, 1}}) {
        const TextLayoutResult layout = _layout.Layout("wide line\nab", Style(0, c.Align));
        ASSERT_EQ(layout.Lines.size(), 2u);
        const TextLine& wide = layout.Lines[0];
        const TextLine& narrow = layout.Lines[1];
        const int slack = wide.Width - narrow.Width;
        ASSERT_GT(slack, 0);
        EXPECT_EQ(wide.X, 0);
        EXPECT_EQ(narrow.X, slack * c.SlackHalves / 2);
        // Glyph positions already include the offset of their line, so a caller must not add X
        // again.
        EXPECT_EQ(layout.Glyphs[narrow.FirstGlyph].X, narrow.X);
        // For a layout 101 wide the anchor is 0, 50 or 101.
        EXPECT_EQ(layout.AnchorX, c.AnchorDivisor == 0 ? 0 : layout.Width / c.AnchorDivisor);
    }
}

TEST_F(TextLayoutTest, VerticalAlignmentMovesTheAnchorAndLineSpacingTheBaselines) {
    TextStyle style = Style();
    for (VAlign align : {VAlign::Top, VAlign::Middle, VAlign::Bottom}) {
        style.Vertical = align;
        const TextLayoutResult layout = _layout.Layout("one\ntwo", style);
        // Alignment moves the anchor within the block: for a height of 51 it is 0, 25 or 51.
        const int want = align == VAlign::Top      ? 0
                         : align == VAlign::Middle ? layout.Height / 2
                                                   : layout.Height;
        EXPECT_EQ(layout.AnchorY, want);
    }
    style.LineSpacing = 1.0f;
    const TextLayoutResult single = _layout.Layout("one\ntwo", style);
    style.LineSpacing = 2.0f;
    const TextLayoutResult doubled = _layout.Layout("one\ntwo", style);
    const int singleGap = single.Lines[1].Baseline - single.Lines[0].Baseline;
    const int doubleGap = doubled.Lines[1].Baseline - doubled.Lines[0].Baseline;
    EXPECT_GT(singleGap, 0);
    // Baselines are whole pixels, so rounding may put the doubled gap one pixel off.
    EXPECT_NEAR(doubleGap, 2 * singleGap, 1);
    // Two lines have a single gap, so the whole difference in height must come from it; no spacing
    // is added after the last line.
    EXPECT_EQ(doubled.Height - single.Height, doubleGap - singleGap);
}

TEST_F(TextLayoutTest, GlyphsAdvanceLeftToRightOnEachLine) {
    // Latin, Hangul and kana share the first line, so glyphs from different faces must still
    // follow one another and sit on one baseline.
    const TextLayoutResult layout = _layout.Layout("Boo 가あ\nnext", Style());
    for (const TextLine& line : layout.Lines) {
        for (int i = line.FirstGlyph + 1; i < line.FirstGlyph + line.GlyphCount; ++i) {
            EXPECT_GT(layout.Glyphs[i].X, layout.Glyphs[i - 1].X);
            EXPECT_EQ(layout.Glyphs[i].Baseline, line.Baseline);
        }
    }
}

TEST_F(TextLayoutTest, MissingFontIsAnErrorNotACrash) {
    TextStyle style = Style();
    // The name is looked up when text is laid out, not when the style is set, so both entry points
    // must report the failure.
    style.FontName = "NoSuchFont";
    EXPECT_FALSE(_layout.Layout("hi", style).IsOk());
    EXPECT_FALSE(_layout.Measure("hi", style).IsOk());
}

TEST_F(TextLayoutTest, ControlCharactersAndInvalidBytesLayOutSafely) {
    // The newline ends the first line. On the second, the control byte yields no glyph, each
    // invalid UTF-8 byte becomes one replacement character, and the tab becomes a space.
    const TextLayoutResult layout = _layout.Layout("a\r\n\x01\xFF\xC0\tb", Style());
    ASSERT_TRUE(layout.IsOk());
    ASSERT_EQ(layout.Lines.size(), 2u);
    EXPECT_EQ(layout.Lines[0].GlyphCount, 1); // "a": the carriage return takes no room
    EXPECT_EQ(layout.Lines[1].GlyphCount, 4); // two replacement characters, a space, "b"
    // The width is 1 because 0 would switch wrapping off. No word fits, yet each is placed whole,
    // so four words give four lines and the wrapping still comes to an end.
    const TextLayoutResult zeroWrap = _layout.Layout("wrap me at nothing", Style(1));
    EXPECT_EQ(zeroWrap.Lines.size(), 4u); // every word overflows on its own line
}

} // namespace
} // namespace engine
