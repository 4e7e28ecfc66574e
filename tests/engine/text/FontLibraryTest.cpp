/*
 * Exercises FontLibrary with real font files: lookup by name and pixel size, the face a language
 * selects, glyphs borrowed from a fallback font, and failures. Find returns a FontLookup that
 * converts to false on failure and then carries a message in Error, so a test asserts on it before
 * using a first result. Tests with the default root need the standard fonts installed, while those
 * for missing or broken files use a temporary root of their own.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(FontLibraryTest, OpensEachStandardFontLazilyAndReusesIt) {
    FontLibrary fonts;
    for (const char* name : {"Normal", "Bold", "Halloween"}) {
        const FontLookup first = fonts.Find(name, 20);
        ASSERT_TRUE(first) << first.Error;
        EXPECT_EQ(first.Value->PixelSize(), 20);
        EXPECT_GT(first.Value->Height(), 0);
        // The same name and size must give the same Font object, so callers can compare and keep
        // the pointer; the size is part of the key, so 21 opens another.
        EXPECT_EQ(fonts.Find(name, 20).Value, first.Value);
        EXPECT_NE(fonts.Find(name, 21).Value, first.Value);
    }
}

TEST(FontLibraryTest, LanguagePicksTheCollectionFace) {
    FontLibrary fonts;
    struct Case {
        const char* Language;
        int Face;
        const char* Family;
    };
    // The language selects a face inside one collection file: Japanese is face 0 and Korean face
    // 1, while English shares face 0. Name and size stay the same through the loop, so a font kept
    // for the previous language must not be returned for the next.
    for (const Case& c : {Case{"ja", 0, "JP"}, Case{"ko", 1, "KR"}, Case{"en", 0, "JP"}}) {
        ASSERT_TRUE(fonts.SetLanguage(c.Language));
        const FontLookup font = fonts.Find("Normal", 16);
        ASSERT_TRUE(font) << font.Error;
        EXPECT_EQ(font.Value->FaceIndex(), c.Face) << c.Language;
        EXPECT_NE(font.Value->FamilyName().find(c.Family), std::string::npos)
            << font.Value->FamilyName();
    }
}

TEST(FontLibraryTest, UnknownLanguageIsRefusedAndKeepsTheCurrentOne) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.SetLanguage("ko"));
    // The capture spans just the refused call, so the message can't come from the setup. Captured
    // lines stay readable after StopCapture.
    Log::StartCapture();
    EXPECT_FALSE(fonts.SetLanguage("xx"));
    Log::StopCapture();
    EXPECT_EQ(fonts.Language(), "ko");
    EXPECT_TRUE(Log::Contains("unknown language"));
}

TEST(FontLibraryTest, HalloweenDrawsDigitsItselfAndBorrowsHangulAndKana) {
    FontLibrary fonts;
    const FontLookup halloween = fonts.Find("Halloween", 32);
    ASSERT_TRUE(halloween) << halloween.Error;
    Font& font = *halloween.Value;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
        // A glyph reports the face that supplies it; the font's own address means that no fallback
        // was used.
        EXPECT_EQ(font.Glyph(digit).Face, &font);
    }
    // One Hangul syllable, one kana and one ideograph, each of which Halloween has to take from
    // Bold.
    for (char32_t borrowed : {U'가', U'あ', U'漢'}) {
        Font* face = font.Glyph(borrowed).Face;
        ASSERT_NE(face, &font);
        EXPECT_EQ(face->Name(), "Bold");
        EXPECT_TRUE(face->Provides(borrowed));
    }
}

// The library reads its files from memory; every size and face opened from one file must
// read what SDL_ttf reads from the file itself, also after other sizes and faces of it opened.
TEST(FontLibraryTest, FontsFromOneFileAtManySizesAndFacesReadAsTheFileReads) {
    FontLibrary fonts;
    // The face is stored beside the pointer because the next SetLanguage changes what
    // CollectionFace returns.
    struct Opened {
        Font* Value;
        int Face;
    };
    // All six fonts, two languages at three sizes, are opened before the first comparison, so one
    // that disturbs another's data is caught. The pointers must therefore stay valid across
    // SetLanguage and later Find calls.
    std::vector<Opened> opened;
    for (const char* language : {"ja", "ko"}) {
        ASSERT_TRUE(fonts.SetLanguage(language));
        for (int size : {12, 31, 64}) {
            const FontLookup found = fonts.Find("Bold", size);
            ASSERT_TRUE(found) << found.Error;
            opened.push_back({found.Value, fonts.CollectionFace()});
        }
    }
    const std::string file =
        std::string(FontLibrary::DEFAULT_FONT_ROOT) + "/opentype/noto/NotoSansCJK-Bold.ttc";
    for (const Opened& font : opened) {
        // The reference is opened from disk by SDL_ttf with the same size and face; the Font built
        // from it takes over the handle.
        Font::TtfPtr direct(TTF_OpenFontIndex(file.c_str(), font.Value->PixelSize(), font.Face));
        ASSERT_NE(direct, nullptr) << TTF_GetError();
        Font expected(std::move(direct), "Bold", font.Value->PixelSize(), font.Face);
        EXPECT_EQ(font.Value->FamilyName(), expected.FamilyName());
        EXPECT_EQ(font.Value->Ascent(), expected.Ascent());
        EXPECT_EQ(font.Value->Descent(), expected.Descent());
        EXPECT_EQ(font.Value->LineSkip(), expected.LineSkip());
        for (char32_t codePoint : {U'A', U'g', U'7', U'가', U'あ', U'漢'}) {
            EXPECT_EQ(font.Value->Provides(codePoint), expected.Provides(codePoint));
            EXPECT_EQ(font.Value->Glyph(codePoint).Advance, expected.Glyph(codePoint).Advance)
                << static_cast<unsigned>(codePoint) << " at " << font.Value->PixelSize();
        }
    }
}

class FontLibraryErrorTest : public ::testing::Test {
protected:
    // The test name is part of the folder name, so two tests of this fixture don't share a folder,
    // and one's clean-up can't delete the other's files.
    void SetUp() override {
        _root = std::filesystem::temp_directory_path() /
                ("candy-font-test-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_root);
    }
    void TearDown() override { std::filesystem::remove_all(_root); }

    std::filesystem::path _root;
};

TEST_F(FontLibraryErrorTest, MissingFileNamesThePathAndThePackage) {
    // The root is empty, so even a standard font is missing; the message must name both the file
    // and the package that supplies it.
    FontLibrary fonts(_root);
    const FontLookup found = fonts.Find("Halloween", 24);
    EXPECT_FALSE(found);
    EXPECT_NE(found.Error.find("CabinSketch-Bold.ttf"), std::string::npos) << found.Error;
    EXPECT_NE(found.Error.find("fonts-cabinsketch"), std::string::npos) << found.Error;
}

TEST_F(FontLibraryErrorTest, FileThatIsNotAFontIsAnErrorValue) {
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // Find opens them. The second is left with zero bytes.
    std::ofstream(_root / "broken.ttf") << "this is not a font";
    std::ofstream(_root / "empty.ttf");
    FontLibrary fonts(_root);
    fonts.Register("Broken", {"broken.ttf", false, "", ""});
    fonts.Register("Empty", {"empty.ttf", false, "", ""});
    for (const char* name : {"Broken", "Empty"}) {
        const FontLookup found = fonts.Find(name, 24);
        EXPECT_FALSE(found);
        EXPECT_NE(found.Error.find("cannot open"), std::string::npos) << found.Error;
        // A failed open must not leave an entry behind that makes the second request look
        // successful.
        EXPECT_FALSE(fonts.Find(name, 24)) << "asked again";
    }
}

TEST(FontLibraryTest, UnknownNameAndUnusableSizesAreErrors) {
    FontLibrary fonts;
    EXPECT_FALSE(fonts.Find("Comic", 24));
    // The name is a valid one, so the size alone causes these refusals: zero, negative and far too
    // large.
    EXPECT_FALSE(fonts.Find("Normal", 0));
    EXPECT_FALSE(fonts.Find("Normal", -5));
    EXPECT_FALSE(fonts.Find("Normal", 100000));
}

TEST(FontLibraryTest, MissingFallbackIsLoggedButThePrimaryStillWorks) {
    FontLibrary fonts;
    // The font file itself exists; just the fallback name, Nowhere, is unregistered. That costs
    // the font its fallback, not the whole lookup.
    fonts.Register("Lonely", {"truetype/dejavu/DejaVuSans.ttf", false, "Nowhere", ""});
    Log::StartCapture();
    const FontLookup found = fonts.Find("Lonely", 24);
    Log::StopCapture();
    ASSERT_TRUE(found) << found.Error;
    EXPECT_EQ(found.Value->Fallback(), nullptr);
    EXPECT_TRUE(Log::Contains("Nowhere"));
}

} // namespace
} // namespace engine
