// The art the build draws from our SVG sources: present, at the declared size, with real
// transparency, and sprite sheets that describe frames inside their pictures.
#include "engine/render/ImageFile.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Ends in a slash because the picture paths are appended to it directly. CANDY_BUILD_ASSETS has to
// be defined by the build.
const std::string ART = std::string(CANDY_BUILD_ASSETS) + "/art/";

} // namespace

TEST(ArtAssetsTest, EveryPictureIsBuiltAtItsSizeWithTransparentSurroundings) {
    struct Case {
        const char* Path;
        int Width, Height;
    };
    const Case cases[] = {
        {"world/moon.png", 512, 512},        {"world/tree.png", 600, 800},
        {"world/street_lamp.png", 240, 720}, {"items/candies.png", 384, 128},
        {"ui/panel.png", 192, 192},          {"ui/button_round.png", 160, 160},
    };
    for (const Case& c : cases) {
        auto image = LoadImageFile(ART + c.Path);
        // Value() is read next, so a picture that fails to load ends the whole test; the EXPECTs
        // below let the other pictures still be checked.
        ASSERT_TRUE(image.IsOk()) << image.Error();
        const Image& img = image.Value();
        EXPECT_EQ(img.Width, c.Width) << c.Path;
        EXPECT_EQ(img.Height, c.Height) << c.Path;
        EXPECT_EQ(img.Pixel(0, 0)[3], 0) << c.Path << ": corner should be see-through";
        int opaque = 0;
        // Starts at 3 and steps by 4 to visit just the alpha byte of each RGBA pixel.
        for (size_t i = 3; i < img.Rgba.size(); i += 4) {
            opaque += img.Rgba[i] == 255 ? 1 : 0;
        }
        // More than a twentieth of the pixels must be fully opaque: for the 512x512 moon that is
        // over 13107.
        EXPECT_GT(opaque, c.Width * c.Height / 20) << c.Path << ": almost nothing drawn";
    }
}

TEST(ArtAssetsTest, SpriteSheetsLoadWithTheirFrames) {
    RecordingRenderDevice device;
    TextureCache cache(device, ART);
    auto candies = SpriteAtlas::Load(cache, "items/sheet.json");
    ASSERT_TRUE(candies.IsOk()) << candies.Error();
    // The comparison is order-sensitive, so Names() has to give the names alphabetically.
    EXPECT_EQ(candies.Value().Names(),
              (std::vector<std::string>{"candy_corn", "lollipop", "wrapped"}));
    EXPECT_NEAR(candies.Value().Find("wrapped")->WorldSize().x, 1.0f, 1e-6);

    auto ui = SpriteAtlas::Load(cache, "ui/sheet.json");
    ASSERT_TRUE(ui.IsOk()) << ui.Error();
    const Sprite* panel = ui.Value().Find("panel");
    ASSERT_NE(panel, nullptr);
    // Without a border the panel could not be stretched as a nine-slice with its corners kept.
    EXPECT_FALSE(panel->Border.IsZero());
}
