/*
 * Renders strings through a real FontLibrary and checks the pixels, ids, anchors and cache
 * counters that come back. A render goes from text and TextStyle to a TextRenderResult, which is
 * tested for success before its Text is read, since a failed one carries an Error instead. The
 * current language belongs to the shared FontLibrary, so a test picks it before rendering. Cached
 * strings are told apart by Text pointer or by Id, and glyph reuse is read from the miss counter.
 */
#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Starts at byte 3 and steps by 4 because pixels are packed RGBA, so just the alpha bytes are
// read. Faint antialiased edges count as ink too, since the test is for non-zero rather than full
// alpha.
int InkedPixels(const Image& image) {
    int count = 0;
    for (size_t i = 3; i < image.Rgba.size(); i += 4) {
        count += image.Rgba[i] != 0 ? 1 : 0;
    }
    return count;
}

// Compares size and coverage and nothing else in the struct, so two glyphs that draw alike count
// as the same.
bool SameBitmap(const GlyphBitmap& a, const GlyphBitmap& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Alpha == b.Alpha;
}

class TextRendererTest : public ::testing::Test {
protected:
    TextStyle Style(const char* font = "Normal", int size = 24) const {
        TextStyle style;
        style.FontName = font;
        style.PixelSize = size;
        return style;
    }

    // Must stay declared before _renderer: members are built in declaration order and destroyed in
    // reverse, so the library exists before the renderer is handed it and outlives it. GoogleTest
    // builds a new fixture for each test, so the hit and miss counts below start fresh.
    FontLibrary _fonts;
    TextRenderer _renderer{_fonts};
};

TEST_F(TextRendererTest, EachScriptRendersRealGlyphsNotTheMissingBox) {
    struct Case {
        const char* Language;
        const char* Font;
        const char* Text;
        char32_t Sample;
    };
    const Case cases[] = {
        {"en", "Normal", "Candy", U'C'},   {"ko", "Normal", "사탕", U'사'},
        {"ja", "Normal", "あめ", U'あ'},   {"ko", "Bold", "사탕", U'탕'},
        {"en", "Halloween", "042", U'4'},  {"ko", "Halloween", "3개", U'개'},
        {"ja", "Halloween", "3つ", U'つ'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Font) + " " + c.Text);
        // The same font name can lead to another face in another language, so the language is set
        // before both the render and the Find below.
        ASSERT_TRUE(_fonts.SetLanguage(c.Language));
        const TextRenderResult result = _renderer.Render(c.Text, Style(c.Font));
        ASSERT_TRUE(result) << result.Error;
        const Image& pixels = result.Text->Pixels;
        // The image may be larger than the layout box, as ink can reach outside it; it must not be
        // smaller.
        EXPECT_GE(pixels.Width, result.Text->Width);
        EXPECT_GE(pixels.Height, result.Text->Height);
        EXPECT_GT(InkedPixels(pixels), 20);

        // Size 24 matches the default of Style, so this looks at the same font the render above
        // used. The glyph then names the face that really supplies it.
        Font& font = *_fonts.Find(c.Font, 24).Value;
        Font& face = *font.Glyph(c.Sample).Face;
        EXPECT_TRUE(face.Provides(c.Sample));
        const GlyphBitmap drawn = GlyphCache::Rasterise(face, c.Sample);
        // U+10FFFD is a private-use code point that fonts hardly ever define, so the face draws
        // its missing-glyph shape. The sample must differ from that shape, which an ink count
        // alone could not show, because a box has ink as well.
        const GlyphBitmap missing = GlyphCache::Rasterise(face, 0x10FFFD);
        EXPECT_FALSE(drawn.IsEmpty());
        EXPECT_FALSE(SameBitmap(drawn, missing));
    }
}

TEST_F(TextRendererTest, KoreanAndJapaneseFacesDrawTheSameCharacterDifferently) {
    // 返 is drawn differently by Korean and Japanese convention (the walking radical).
    ASSERT_TRUE(_fonts.SetLanguage("ja"));
    const TextRenderResult japanese = _renderer.Render("返", Style("Normal", 48));
    ASSERT_TRUE(_fonts.SetLanguage("ko"));
    const TextRenderResult korean = _renderer.Render("返", Style("Normal", 48));
    ASSERT_TRUE(japanese && korean);
    // Text and style are equal in both renders and just the language changed. A string cache that
    // ignored the language would return the Japanese image here with the same Id.
    EXPECT_NE(japanese.Text->Id, korean.Text->Id);
    EXPECT_NE(japanese.Text->Pixels.Rgba, korean.Text->Pixels.Rgba);
}

TEST_F(TextRendererTest, GlyphsAreWhiteByDefaultAndTakeTheColourAsked) {
    const TextRenderResult white = _renderer.Render("Boo", Style());
    const TextRenderResult orange =
        _renderer.Render("Boo", Style(), Color::FromRgba8(255, 128, 0, 128));
    ASSERT_TRUE(white && orange);
    const Image& w = white.Text->Pixels;
    const Image& o = orange.Text->Pixels;
    // Equal sizes let one index address the same pixel in both images in the loop below.
    ASSERT_EQ(w.Rgba.size(), o.Rgba.size());
    int opaque = 0;
    // Runs over transparent pixels as well: the colour is expected unscaled everywhere, with
    // coverage kept in alpha alone. Premultiplied output would fail at the first empty pixel.
    for (size_t i = 0; i < w.Rgba.size(); i += 4) {
        EXPECT_EQ(w.Rgba[i], 255);
        EXPECT_EQ(o.Rgba[i + 1], 128);
        EXPECT_EQ(o.Rgba[i + 2], 0);
        // Full coverage at an asked alpha of 128 gives about 128; the limit of 129 leaves one step
        // for rounding.
        EXPECT_LE(o.Rgba[i + 3], 129);
        opaque += w.Rgba[i + 3] == 255 ? 1 : 0;
    }
    // Without a fully covered pixel the alpha limit above could pass on an empty image.
    EXPECT_GT(opaque, 0);
}

TEST_F(TextRendererTest, CacheHitReturnsTheSameImageAndChangesGetNewIds) {
    const TextRenderResult first = _renderer.Render("123", Style("Halloween"));
    const TextRenderResult again = _renderer.Render("123", Style("Halloween"));
    ASSERT_TRUE(first && again);
    // Compares the Text pointers, so the second call has to return the very same object, not an
    // equal copy. The first call misses and the second hits, hence one hit.
    EXPECT_EQ(first.Text, again.Text);
    EXPECT_EQ(_renderer.StringHits(), 1u);

    const TextRenderResult changed = _renderer.Render("124", Style("Halloween"));
    EXPECT_NE(changed.Text->Id, first.Text->Id);
    // Size and alignment are changed one at a time against `first`, so each has to be part of the
    // cache key by itself.
    TextStyle bigger = Style("Halloween", 30);
    EXPECT_NE(_renderer.Render("123", bigger).Text, first.Text);
    TextStyle centred = Style("Halloween");
    centred.Horizontal = TextStyle::HorizontalAlign::Centre;
    EXPECT_NE(_renderer.Render("123", centred).Text, first.Text);
}

TEST_F(TextRendererTest, EvictedStringsAreRedrawnWithANewIdWhileHoldersKeepTheirImage) {
    // Room for two strings: "1" and "2" fill it and "3" forces one out.
    TextRenderer small(_fonts, 2);
    const TextRenderResult a = small.Render("1", Style());
    small.Render("2", Style());
    small.Render("3", Style()); // pushes "1" out
    EXPECT_EQ(small.CachedStrings(), 2u);
    const TextRenderResult redrawn = small.Render("1", Style());
    // Ids are not reused for redrawn text, so code that compares Ids sees a new image even when
    // the pixels are equal.
    EXPECT_NE(redrawn.Text->Id, a.Text->Id);
    EXPECT_EQ(redrawn.Text->Pixels.Rgba, a.Text->Pixels.Rgba); // the old one is still alive
}

TEST_F(TextRendererTest, CounterReusesCachedGlyphs) {
    // The 200 strings hold 10 + 180 + 300 = 490 digits but just ten different glyphs. Nearly every
    // string is new to the string cache, so the saving has to come from the glyph cache.
    for (int value = 0; value < 200; ++value) {
        ASSERT_TRUE(_renderer.Render(std::to_string(value), Style("Halloween")));
    }
    EXPECT_EQ(_renderer.Glyphs().Misses(), 10u); // one per digit, ever
}

TEST_F(TextRendererTest, AnchorAndOriginPlaceTheLayoutInsideTheImage) {
    TextStyle style = Style();
    style.Horizontal = TextStyle::HorizontalAlign::Centre;
    style.Vertical = TextStyle::VerticalAlign::Bottom;
    const TextRenderResult result = _renderer.Render("fjord", style);
    ASSERT_TRUE(result);
    const RenderedText& text = *result.Text;
    EXPECT_GE(text.OriginX, 0);
    EXPECT_GE(text.OriginY, 0);
    EXPECT_LE(text.OriginX + text.Width, text.Pixels.Width);
    EXPECT_LE(text.OriginY + text.Height, text.Pixels.Height);
    // The anchor is given in image pixels, so it includes the margin in OriginX and OriginY.
    // Centre puts it half a Width along, Bottom a full Height from OriginY.
    EXPECT_EQ(text.AnchorX, text.OriginX + text.Width / 2);
    EXPECT_EQ(text.AnchorY, text.OriginY + text.Height);
}

TEST_F(TextRendererTest, BadInputGivesImagesOrErrorsNeverACrash) {
    // FF and FE cannot occur in UTF-8 and C3 is a lead byte with nothing after it. The render must
    // still succeed and draw something.
    const TextRenderResult invalid = _renderer.Render("ok\xFF\xFE\xC3", Style());
    ASSERT_TRUE(invalid) << invalid.Error;
    EXPECT_GT(InkedPixels(invalid.Text->Pixels), 0);

    // Success does not promise pixels: empty text gives a valid Text with an empty image, so users
    // of the result have to allow for that.
    const TextRenderResult empty = _renderer.Render("", Style());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.Text->Pixels.IsEmpty());

    const TextRenderResult spaces = _renderer.Render("   ", Style());
    ASSERT_TRUE(spaces);
    // Checks ink and not size, so spaces may give a blank image of any dimensions.
    EXPECT_EQ(InkedPixels(spaces.Text->Pixels), 0);

    // An unknown font, unlike bad text, is a failure and must explain itself in Error.
    const TextRenderResult missing = _renderer.Render("hi", Style("NoSuchFont"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.Error.empty());
}

} // namespace
} // namespace engine
