/*
 * Checks how picture files become shared textures and how sheet descriptions become named frames.
 * The fixture writes one good and one corrupt picture into a temporary folder, and the tests load
 * them through a cache over a recording device, whose counter shows how many textures were really
 * made. Load reports failure as an error value, while Get logs it and returns a checker texture.
 * Sheets are tested both from disk, through the cache, and by parsing text directly with a texture
 * or with none.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace engine;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        Root = std::filesystem::temp_directory_path() /
               ("candy_textures_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Root / "sheets");
        Image image;
        image.Width = 64;
        image.Height = 32;
        image.Rgba.assign(64 * 32 * 4, 200);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // good picture. TearDown still runs and removes the folder.
        ASSERT_TRUE(SavePng(image, (Root / "sheets" / "good.png").string()).IsOk());
        // Starts with the PNG signature, so the file can be told from a picture only by reading on
        // past its first bytes.
        WriteFile("broken.png", "\x89PNG\r\n\x1a\n this is not really a picture");
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        std::filesystem::remove_all(Root);
    }
    void WriteFile(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a test reads it. Binary mode keeps the bytes exactly as given.
        std::ofstream(Root / name, std::ios::binary) << text;
    }
    // Counts every captured entry above or beside Info, so a warning would count as well as a
    // failure.
    int ErrorLines() const {
        int n = 0;
        for (const auto& e : Log::Captured()) {
            n += e.Level != LogLevel::Info ? 1 : 0;
        }
        return n;
    }

    std::filesystem::path Root;
    RecordingRenderDevice Device;
    TextureCache Cache{Device, Root};
};

} // namespace

TEST_F(TextureCacheTest, LoadsOnceAndSharesTheTexture) {
    // Root gets its path in SetUp, after the fixture's members are constructed, so a cache made
    // here is given the finished path.
    TextureCache cache(Device, Root);
    auto first = cache.Load("sheets/good.png");
    ASSERT_TRUE(first.IsOk()) << first.Error();
    EXPECT_EQ(first.Value()->Width(), 64);
    EXPECT_EQ(first.Value()->Height(), 32);
    auto second = cache.Load("sheets/good.png");
    // The same pointer, not just equal contents: the second load must be served from the cache,
    // and the device's counter below confirms that no other texture was made.
    EXPECT_EQ(first.Value(), second.Value());
    EXPECT_EQ(Device.TexturesCreated, 1);
}

TEST_F(TextureCacheTest, MissingAndCorruptFilesAreErrorValuesNamingTheFile) {
    TextureCache cache(Device, Root);
    for (const char* path : {"nope.png", "broken.png", ""}) {
        auto result = cache.Load(path);
        EXPECT_FALSE(result.IsOk()) << path;
        EXPECT_FALSE(result.Error().empty());
        EXPECT_NE(result.Error().find(path), std::string::npos) << result.Error();
    }
}

TEST_F(TextureCacheTest, GetStandsInACheckerAndLogsOncePerPath) {
    TextureCache cache(Device, Root);
    const TexturePtr a = cache.Get("nope.png");
    const TexturePtr b = cache.Get("nope.png");
    const TexturePtr c = cache.Get("broken.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(cache.IsMissingTexture(a));
    EXPECT_EQ(a, b);
    // Different broken paths share a single checker texture.
    EXPECT_EQ(a, c);
    // Three failed requests but two lines: "nope.png" is logged on its first Get only, and
    // "broken.png" once.
    EXPECT_EQ(ErrorLines(), 2);
    EXPECT_TRUE(Log::Contains("nope.png"));
    EXPECT_FALSE(cache.IsMissingTexture(cache.Get("sheets/good.png")));
}

TEST(TextureCheckerTest, IsLoudMagentaAndBlack) {
    const Image checker = TextureCache::MakeCheckerImage();
    ASSERT_EQ(checker.Width, 64);
    EXPECT_EQ(checker.Pixel(0, 0)[0], 255);
    EXPECT_EQ(checker.Pixel(0, 0)[2], 255);
    // The squares are 8 pixels wide, so (8, 0) lies in the black square next to the first, and (8,
    // 8), one step across and one down, is magenta again.
    EXPECT_EQ(checker.Pixel(8, 0)[0], 0);
    EXPECT_EQ(checker.Pixel(8, 8)[2], 255);
    EXPECT_EQ(checker.Pixel(63, 63)[3], 255);
}

TEST_F(TextureCacheTest, AtlasLoadsNamedFramesBesideItsPicture) {
    // The image name is resolved from the description's own folder: "good.png" here means
    // sheets/good.png under the cache's root.
    WriteFile("sheets/sheet.json", R"({"image": "good.png", "pixelsPerUnit": 32,
        "frames": [{"name": "left", "rect": [0, 0, 32, 32], "pivot": [0.5, 0]},
                   {"name": "right", "rect": [32, 0, 32, 32], "border": [4, 4, 4, 4]}]})");
    TextureCache cache(Device, Root);
    auto atlas = SpriteAtlas::Load(cache, "sheets/sheet.json");
    ASSERT_TRUE(atlas.IsOk()) << atlas.Error();
    EXPECT_EQ(atlas.Value().Names(), (std::vector<std::string>{"left", "right"}));
    const Sprite* right = atlas.Value().Find("right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->Rect, (ScreenRect{32, 0, 32, 32}));
    EXPECT_EQ(right->Border, (SpriteBorder{4, 4, 4, 4}));
    EXPECT_EQ(right->PixelsPerUnit, 32);
    EXPECT_EQ(atlas.Value().Find("left")->Pivot, (Vector2{0.5f, 0}));
    EXPECT_EQ(atlas.Value().Find("missing"), nullptr);
    EXPECT_EQ(atlas.Value().NameOf(right), "right") << "a shown frame names itself";
    // NameOf goes by the frame's address, not its contents, so an equal copy has no name.
    const Sprite copy = *right;
    EXPECT_EQ(atlas.Value().NameOf(&copy), "") << "a copy is not a frame of the sheet";
}

TEST(SpriteAtlasTest, BadDescriptionsAreRejectedWithAReason) {
    // The rectangles below are judged against this 64 by 32 picture: one at x 40 that is 32 wide
    // would end at 72 and is refused.
    auto tex = std::make_shared<Texture>(64, 32, 1);
    struct Case {
        const char* Json;
        const char* Reason;
    };
    // Several rows probe number limits. 2147483600 + 100 would overflow an int, so the size limit
    // has to catch it before any sum is taken. 1e30 still fits a float and 1e300 does not, and the
    // two are refused for different reasons. A border of 5 and 5 needs 10 pixels of a frame 8
    // wide.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"image": "a.png"})", "no frames"},
        {R"({"frames": [{"rect": [0, 0, 1, 1]}]})", "no name"},
        {R"({"frames": [{"name": "a", "rect": [0, 0, 1]}]})", "rect must be"},
        {R"({"frames": [{"name": "a", "rect": [40, 0, 32, 32]}]})", "outside the sheet"},
        {R"({"frames": [{"name": "a", "rect": [0, 0, 0, 8]}]})", "w and h above 0"},
        {R"({"frames": [{"name": "a", "rect": [0.5, 0, 8, 8]}]})", "whole pixels"},
        {R"({"frames": [{"name": "a", "rect": [2147483600, 0, 100, 8]}]})", "at most 32768"},
        {R"({"frames": [{"name": "a", "rect": [0, 0, 1e30, 8]}]})", "at most 32768"},
        {R"({"frames": [{"name": "a", "rect": [0, 0, 1e300, 8]}]})", "rect must be"},
        {R"({"frames": [{"name": "a", "rect": [0, 0, 8, 8], "pivot": "middle"}]})", "pivot"},
        {R"({"frames": [{"name": "a", "rect": [0, 0, 8, 8], "border": [5, 0, 5, 0]}]})",
         "border does not fit"},
        {R"({"frames": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "a", "rect": [0, 0, 8, 8]}]})",
         "twice"},
        {R"({"pixelsPerUnit": -1, "frames": []})", "pixelsPerUnit"},
        {R"({"pixelsPerUnit": 1e-30, "frames": []})", "pixelsPerUnit"},
    };
    for (const Case& c : cases) {
        auto result = SpriteAtlas::Parse(c.Json, tex);
        EXPECT_FALSE(result.IsOk()) << c.Json;
        // Checking the reason keeps a row from passing because it was refused for some other
        // fault.
        EXPECT_NE(result.Error().find(c.Reason), std::string::npos)
            << c.Json << " -> " << result.Error();
    }
}

TEST(SpriteAtlasTest, ManyFramesAreFoundByTheirWholeNameInCopiesToo) {
    // Names sharing beginnings, ends and lengths, listed out of order: each finds its own
    // frame and only its own, in the sheet and in a copy of it (whose frames are its own).
    std::vector<std::string> listed;
    for (int i = 0; i < 60; ++i) {
        // 37 and 60 have no common factor, so this gives each number from 0 to 59 exactly once,
        // but out of order: 0, 37, 14, 51 and so on.
        listed.push_back("walk_" + std::to_string((i * 37) % 60));
    }
    listed.push_back("walk");
    listed.push_back("walk_");
    listed.push_back("Walk_1");
    listed.push_back("");
    std::string text = R"({"frames": [)";
    for (size_t i = 0; i < listed.size(); ++i) {
        // Each frame's x is its place in the list, which lets a found frame prove which one it is:
        // "walk_37" is listed second and must come back with x 1.
        text += (i ? "," : "") + std::string(R"({"name": ")") + listed[i] + R"(", "rect": [)" +
                std::to_string(i) + ", 0, 1, 1]}";
    }
    text += "]}";
    auto parsed = SpriteAtlas::Parse(text, nullptr);
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error();
    const SpriteAtlas& sheet = parsed.Value();
    const SpriteAtlas copy = sheet;
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sheet.Names(), sorted);
    EXPECT_EQ(copy.Names(), sorted);
    for (size_t i = 0; i < listed.size(); ++i) {
        for (const SpriteAtlas* atlas : {&sheet, &copy}) {
            const Sprite* frame = atlas->Find(listed[i]);
            ASSERT_NE(frame, nullptr) << listed[i];
            EXPECT_EQ(frame->Rect.X, static_cast<int>(i)) << listed[i];
            EXPECT_EQ(atlas->NameOf(frame), listed[i]);
        }
        // Each atlas must point into its own storage, so a frame found in the copy does not depend
        // on the original, and neither atlas can name the other's frames.
        EXPECT_NE(copy.Find(listed[i]), sheet.Find(listed[i])) << "the copy keeps its own frames";
        EXPECT_EQ(copy.NameOf(sheet.Find(listed[i])), "") << listed[i];
    }
    // Near misses of listed names: one past the last number, a trailing space, a doubled
    // underscore, other capitals, a missing first letter and a bare beginning.
    for (const char* missing : {"walk_60", "walk_1 ", "walk__1", "WALK", "alk_1", "w"}) {
        EXPECT_EQ(sheet.Find(missing), nullptr) << missing;
    }
}

TEST(SpriteAtlasTest, ASheetWithoutItsPictureStillRefusesRectanglesNoSheetHolds) {
    // Unchecked against a picture, a rectangle must still fit a sheet: sums of its sides
    // are taken in int when it is drawn.
    EXPECT_TRUE(
        SpriteAtlas::Parse(R"({"frames": [{"name": "a", "rect": [16384, 0, 16384, 8]}]})", nullptr)
            .IsOk());
    // Both sides are below 32768, but the right edge is 30000 + 4000 = 34000. The accepted case
    // above ends at exactly 16384 + 16384 = 32768, so the limit itself is allowed.
    EXPECT_FALSE(
        SpriteAtlas::Parse(R"({"frames": [{"name": "a", "rect": [30000, 0, 4000, 8]}]})", nullptr)
            .IsOk());
}

TEST_F(TextureCacheTest, AtlasWithMissingPictureOrFileFails) {
    WriteFile("sheets/lost.json", R"({"image": "gone.png", "frames": []})");
    TextureCache cache(Device, Root);
    // Unlike Get, loading a sheet does not fall back to the checker when the picture is missing.
    EXPECT_FALSE(SpriteAtlas::Load(cache, "sheets/lost.json").IsOk());
    EXPECT_FALSE(SpriteAtlas::Load(cache, "sheets/none.json").IsOk());
}

TEST_F(TextureCacheTest, AtlasLoadReportsWhatIsWrongWithItsDescription) {
    // The description is read once for both its picture's name and its frames.
    WriteFile("sheets/broken.json", "{\"image\": ");
    // Frame "a" fits, but "b" runs from 60 to 68 in a picture 64 wide, so the message has to
    // single out the second frame.
    WriteFile("sheets/wide.json", R"({"image": "good.png",
        "frames": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "b", "rect": [60, 0, 8, 8]}]})");
    TextureCache cache(Device, Root);
    auto broken = SpriteAtlas::Load(cache, "sheets/broken.json");
    ASSERT_FALSE(broken.IsOk());
    // The message begins with the path as it was passed to Load, which tells the reader which of
    // many sheets to mend.
    EXPECT_NE(broken.Error().find("sheets/broken.json: sprite sheet description is not a JSON"),
              std::string::npos)
        << broken.Error();
    auto wide = SpriteAtlas::Load(cache, "sheets/wide.json");
    ASSERT_FALSE(wide.IsOk());
    EXPECT_NE(wide.Error().find("sheets/wide.json: frame 'b': rect lies outside the sheet"),
              std::string::npos)
        << wide.Error();
}
