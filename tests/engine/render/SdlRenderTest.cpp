// Real drawing through SDL's software renderer on the dummy video driver: no display needed,
// and the pixels are those the same renderer gives under an X server.
#include "engine/render/ImageFile.h"
#include "engine/render/SpriteBatchRenderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

Image SolidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image image;
    image.Width = w;
    image.Height = h;
    image.Rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        image.Rgba[i * 4 + 0] = r;
        image.Rgba[i * 4 + 1] = g;
        image.Rgba[i * 4 + 2] = b;
        image.Rgba[i * 4 + 3] = a;
    }
    return image;
}

// Widens the bytes to int, so that failures print numbers and not characters.
std::array<int, 4> At(const Image& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Compares red, green and blue; the alpha given in rgba is not looked at. The default tolerance of
// 2 leaves room for rounding in blending and scaling.
void ExpectColor(const Image& image, int x, int y, std::array<int, 4> rgba, int tolerance = 2) {
    const auto got = At(image, x, y);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], rgba[c], tolerance) << "channel " << c << " at " << x << "," << y;
    }
}

class SdlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the window is made, because SDL picks its video driver when video
        // starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Window::Settings settings;
        settings.Width = 480; // a quarter of 1920x1080
        settings.Height = 270;
        settings.bSoftware = true;
        settings.bVsync = false;
        settings.bHidden = true;
        auto made = Window::Create(settings);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Win
        // without a null check.
        ASSERT_TRUE(made.IsOk()) << made.Error();
        Win = std::move(made).Value();
        Camera.OrthographicSize = 5; // 27 px per unit at 270 px height
    }

    // Draws the list and reads the picture back.
    Image Draw(Color clear = Color::FromRgba8(20, 16, 48)) {
        // The order matters: clearing after the render would wipe the sprites, and the pixels can
        // be read only once they are drawn. The list is not emptied here, so a second call would
        // draw the same sprites again.
        Win->BeginFrame(clear);
        Renderer.Render(List, Camera, Win->Viewport(), Win->Device());
        return Win->Device().ReadPixels();
    }

    // Members are destroyed in reverse order, so the list and whatever it holds of the textures go
    // before the window whose device made them.
    std::unique_ptr<Window> Win;
    Camera2D Camera;
    DrawList List;
    SpriteBatchRenderer Renderer;
};

} // namespace

TEST_F(SdlRenderTest, AWindowLeavesTextInputOffSoAnInputMethodCannotTakeTheGameKeys) {
    // SDL 2 can switch text input on by itself when video starts, so this holds only if making the
    // window turns it off again.
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlRenderTest, SpriteIsDrawnWhereTheCameraPutsIt) {
    EXPECT_TRUE(Win->Device().IsSoftware());
    auto tex = Win->Device().CreateTexture(SolidImage(8, 8, 255, 140, 20, 255));
    ASSERT_TRUE(tex.IsOk()) << tex.Error();
    // 2x2 units, centred at (2, 1): pixels x 240+27..240+81, y 135-54..135.
    List.AddSprite(Sprite::FromTexture(tex.Value(), 4), Matrix4x4::Translate({2, 1, 0}));
    const Image shot = Draw();
    ASSERT_EQ(shot.Width, 480);
    ASSERT_EQ(shot.Height, 270);
    // The centre is 240 + 2 * 27 = 294 across and 135 - 27 = 108 down: world y points up while
    // pixel rows count down.
    ExpectColor(shot, 294, 108, {255, 140, 20, 255}); // centre
    ExpectColor(shot, 270, 84, {255, 140, 20, 255});  // near top-left corner inside
    // Five pixels outside the left edge at 267; the next check is five below the bottom edge at
    // 135. A sprite slightly too large or misplaced would colour them.
    ExpectColor(shot, 262, 108, {20, 16, 48, 255});   // left of it
    ExpectColor(shot, 294, 140, {20, 16, 48, 255});   // below it
    ExpectColor(shot, 10, 10, {20, 16, 48, 255});
}

TEST(SdlRenderBigTest, StreetTilesWiderThanHalfTheScreenShowTheRightPartOfTheirTexture) {
    // The street's houses at full HD: tiles 24 units wide from a texture 2400 texels wide,
    // two of them in one draw call, the camera on their join. Red counts the texel column
    // in tens, green the row in threes.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window::Settings settings;
    settings.Width = 1920;
    settings.Height = 1080;
    settings.bSoftware = true;
    settings.bVsync = false;
    settings.bHidden = true;
    auto made = Window::Create(settings);
    ASSERT_TRUE(made.IsOk()) << made.Error();
    const std::unique_ptr<Window> win = std::move(made).Value();
    // The size keeps both counters inside a byte: the last column gives 2399 / 10 = 239 and the
    // last row 599 / 3 = 199, so no value occurs twice along an axis after wrapping.
    Image ramp = SolidImage(2400, 600, 0, 0, 0, 255);
    for (int y = 0; y < ramp.Height; ++y) {
        for (int x = 0; x < ramp.Width; ++x) {
            std::uint8_t* p = &ramp.Rgba[(static_cast<size_t>(y) * ramp.Width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x / 10);
            p[1] = static_cast<std::uint8_t>(y / 3);
        }
    }
    auto tex = win->Device().CreateTexture(ramp);
    ASSERT_TRUE(tex.IsOk()) << tex.Error();
    Camera2D camera;
    // Half the visible height, so 14 units fill 1080 pixels and about 24.9 units fit across: a
    // single tile is nearly as wide as the screen.
    camera.OrthographicSize = 7.0f;
    camera.Aspect = 16.0f / 9.0f;
    camera.Position = {24.0f, 0.0f, -10.0f};
    DrawList list;
    // At 100 texels per unit the tiles cover 0 to 24 and 24 to 48, meeting at the camera's x.
    for (const float centre : {12.0f, 36.0f}) {
        list.AddSprite(Sprite::FromTexture(tex.Value(), 100), Matrix4x4::Translate({centre, 0, 0}));
    }
    SpriteBatchRenderer renderer;
    win->BeginFrame(Color::Black());
    renderer.Render(list, camera, win->Viewport(), win->Device());
    const Image shot = win->Device().ReadPixels();
    const float pixelsPerUnit = 1080.0f / 14.0f;
    // 900 and 1000 lie on either side of the join at column 960. The tiles are 6 units tall and
    // cover rows 309 to 771, so the rows tested are all inside them.
    for (const int x : {200, 600, 900, 1000, 1500}) {
        for (const int y : {330, 540, 740}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Takes the middle of the pixel back to world space. Column 200 gives 24 - 759.5 /
            // 77.14 = 14.15, which is texel 1415 and an expected red of about 141.5.
            const float worldX = 24.0f + (static_cast<float>(x) + 0.5f - 960.0f) / pixelsPerUnit;
            // The remainder folds the second tile back onto the same texture, since both tiles
            // start at a multiple of 24.
            const float texelX = std::fmod(worldX, 24.0f) * 100.0f;
            // The texture's top row lies 3 units above the centre, and rows count down from there:
            // screen row 540 gives texel row 300.6 and a green of about 100.
            const float texelY =
                (3.0f - (540.0f - static_cast<float>(y) - 0.5f) / pixelsPerUnit) * 100.0f;
            EXPECT_NEAR(At(shot, x, y)[0], texelX / 10.0f, 2.0f) << "the column";
            EXPECT_NEAR(At(shot, x, y)[1], texelY / 3.0f, 2.0f) << "the row";
        }
    }
}

TEST_F(SdlRenderTest, NeighbouringTilesMeetWithoutAGapBetweenThem) {
    auto tex = Win->Device().CreateTexture(SolidImage(8, 8, 255, 255, 255, 255));
    ASSERT_TRUE(tex.IsOk());
    // Tiles of 0.5 units (13.5 px) in a row from the left edge: every other join falls
    // halfway between pixels.
    constexpr int TILES = 30;
    for (int i = 0; i < TILES; ++i) {
        List.AddSprite(Sprite::FromTexture(tex.Value(), 16.0f),
                       Matrix4x4::Translate({-8.6f + 0.5f * static_cast<float>(i), 0, 0}));
    }
    const Image shot = Draw(Color::Black());
    // The first and last columns surely covered, one pixel in from the row's outer edges: 240 -
    // 238 + 1 = 3 up to 240 + 166 - 1 = 405. The outer edges themselves may be partly covered and
    // would look like seams.
    const int from = 240 + static_cast<int>(std::ceil((-8.6f - 0.25f) * 27.0f)) + 1;
    const int to = 240 + static_cast<int>((-8.6f + 0.5f * (TILES - 1) + 0.25f) * 27.0f) - 1;
    for (int x = from; x <= to; ++x) {
        // White on black, so a join left open or blended with the background reads below 255.
        EXPECT_EQ(At(shot, x, 135)[0], 255) << "a seam at x " << x;
    }
}

TEST_F(SdlRenderTest, MirroredCameraDrawsOnTheOtherSide) {
    auto tex = Win->Device().CreateTexture(SolidImage(8, 8, 255, 255, 255, 255));
    ASSERT_TRUE(tex.IsOk());
    List.AddSprite(Sprite::FromTexture(tex.Value(), 4), Matrix4x4::Translate({2, 1, 0}));
    // The scale is on the right, so x is negated before the projection is applied and the picture
    // flips about the camera's centre column: 294 moves to 480 - 294 = 186.
    Camera.SetProjection(Camera.Projection() * Matrix4x4::Scale({-1, 1, 1}));
    const Image shot = Draw(Color::Black());
    ExpectColor(shot, 480 - 294, 108, {255, 255, 255, 255});
    // The old place must be empty, which shows that the sprite moved and was not drawn twice.
    ExpectColor(shot, 294, 108, {0, 0, 0, 255});
}

TEST_F(SdlRenderTest, StraightAlphaBlendsAndTintMultiplies) {
    auto tex = Win->Device().CreateTexture(SolidImage(4, 4, 255, 255, 255, 128));
    ASSERT_TRUE(tex.IsOk());
    DrawList::SpriteOptions tinted;
    // The tint's alpha is 1, so both sprites blend with the texture's own 128 and differ in colour
    // alone.
    tinted.Tint = Color(1, 0, 0, 1);
    List.AddSprite(Sprite::FromTexture(tex.Value(), 2), Matrix4x4::Translate({-3, 0, 0}));
    List.AddSprite(Sprite::FromTexture(tex.Value(), 2), Matrix4x4::Translate({3, 0, 0}), tinted);
    const Image shot = Draw(Color::Black());
    // 50 % white over black is mid grey; tinted red keeps only the red half.
    ExpectColor(shot, 240 - 81, 135, {128, 128, 128, 255}, 3);
    ExpectColor(shot, 240 + 81, 135, {128, 0, 0, 255}, 3);
}

TEST_F(SdlRenderTest, NonWidescreenWindowGetsBlackBars) {
    // At 480 wide the 16:9 picture is 270 high, which leaves 130 rows, 65 in each bar. The
    // viewport is asked for after the resize because it follows the window's current size.
    SDL_SetWindowSize(Win->Native(), 480, 400);
    const ScreenRect vp = Win->Viewport();
    EXPECT_EQ(vp, (ScreenRect{0, 65, 480, 270}));
    const Image shot = Draw(Color::FromRgba8(20, 16, 48));
    ASSERT_EQ(shot.Height, 400);
    ExpectColor(shot, 240, 30, {0, 0, 0, 255});     // top bar
    ExpectColor(shot, 240, 200, {20, 16, 48, 255}); // picture
    ExpectColor(shot, 240, 380, {0, 0, 0, 255});    // bottom bar
    // A mouse at the picture's centre is at the reference screen's centre.
    const Vector2 ref = Win->WindowPointToReference({240, 200});
    EXPECT_NEAR(ref.x, 960, 1);
    // One window pixel is 1920 / 480 = 4 reference units, hence the wider tolerance. Row 200 maps
    // to (200 - 65) * 4 = 540.
    EXPECT_NEAR(ref.y, 540, 4);
}

TEST_F(SdlRenderTest, WindowPictureMatchesOffscreenSoftwarePicture) {
    auto tex = Win->Device().CreateTexture(SolidImage(8, 8, 90, 200, 60, 200));
    ASSERT_TRUE(tex.IsOk());
    // Turned by 30 degrees and partly transparent, so that slanted edges and blending are compared
    // as well as a flat fill.
    List.AddSprite(Sprite::FromTexture(tex.Value(), 3),
                   Matrix4x4::TRS({0.5f, -1, 0}, 30, {1, 1, 1}));
    const Image onWindow = Draw(Color::Black());

    auto offscreen = SdlRenderDevice::CreateOffscreen(480, 270);
    ASSERT_TRUE(offscreen.IsOk()) << offscreen.Error();
    auto& device = *offscreen.Value();
    // An SDL texture belongs to the renderer that made it, so the second device needs its own copy
    // of the picture.
    auto tex2 = device.CreateTexture(SolidImage(8, 8, 90, 200, 60, 200));
    DrawList list;
    list.AddSprite(Sprite::FromTexture(tex2.Value(), 3),
                   Matrix4x4::TRS({0.5f, -1, 0}, 30, {1, 1, 1}));
    device.BeginFrame(Color::Black());
    SpriteBatchRenderer renderer;
    // The window is exactly 16:9, so its viewport is the full 480x270 and matches the offscreen
    // output rectangle.
    renderer.Render(list, Camera, device.OutputRect(), device);
    const Image offscreenShot = device.ReadPixels();
    ASSERT_EQ(offscreenShot.Rgba.size(), onWindow.Rgba.size());
    int lit = 0;
    for (size_t i = 0; i < onWindow.Rgba.size(); i += 4) {
        // Green at 200 with alpha 200 over black comes to about 157, so 100 separates the sprite
        // from the background. Green is also the channel compared between the two pictures.
        lit += onWindow.Rgba[i + 1] > 100 ? 1 : 0;
        ASSERT_EQ(onWindow.Rgba[i + 1], offscreenShot.Rgba[i + 1]) << "pixel " << i / 4;
    }
    EXPECT_GT(lit, 100); // not blank
}

TEST_F(SdlRenderTest, ScreenshotRoundTripsThroughPng) {
    auto tex = Win->Device().CreateTexture(SolidImage(8, 8, 250, 210, 90, 255));
    ASSERT_TRUE(tex.IsOk());
    List.AddSprite(Sprite::FromTexture(tex.Value(), 8), Matrix4x4::Identity());
    const Image shot = Draw();
    const auto path = std::filesystem::temp_directory_path() /
                      ("candy_shot_" + std::to_string(::getpid()) + ".png");
    auto saved = SavePng(shot, path.string());
    ASSERT_TRUE(saved.IsOk()) << saved.Error();
    auto loaded = LoadImageFile(path.string());
    // Removed before the load is checked, so that a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    EXPECT_EQ(loaded.Value().Width, shot.Width);
    // Exact equality, alpha included: saving is lossless, and the default load order is the one
    // ReadPixels uses.
    EXPECT_EQ(loaded.Value().Rgba, shot.Rgba);
    ExpectColor(loaded.Value(), 240, 135, {250, 210, 90, 255});
}

TEST(SavePngTest, RejectsMalformedImagesAndUnwritablePaths) {
    Image broken;
    broken.Width = 4;
    broken.Height = 4;
    // A 4x4 picture needs 64 bytes; writing it from 10 would read past the end of the buffer.
    broken.Rgba.resize(10);
    EXPECT_FALSE(SavePng(broken, "/tmp/never.png").IsOk());
    Image fine = SolidImage(2, 2, 1, 2, 3, 4);
    const auto result = SavePng(fine, "/nonexistent-dir/shot.png");
    EXPECT_FALSE(result.IsOk());
    EXPECT_NE(result.Error().find("/nonexistent-dir/shot.png"), std::string::npos);
}

TEST(SdlRenderDeviceTest, RefusesEmptyAndMalformedImages) {
    auto device = SdlRenderDevice::CreateOffscreen(16, 16);
    ASSERT_TRUE(device.IsOk());
    EXPECT_FALSE(device.Value()->CreateTexture(Image{}).IsOk());
    Image wrong;
    wrong.Width = 8;
    wrong.Height = 8;
    // 8 bytes where 8 * 8 * 4 = 256 are needed, so the size must be checked against the buffer and
    // not just for being zero.
    wrong.Rgba.resize(8);
    EXPECT_FALSE(device.Value()->CreateTexture(wrong).IsOk());
    EXPECT_FALSE(SdlRenderDevice::CreateOffscreen(0, 10).IsOk());
}
