/*
 * Turns lists of sprites into draw calls on a device that records them, and checks the recorded
 * vertices, indices, textures and clip rectangles without drawing a pixel. The fixture shares one
 * device, camera, list and renderer: a test fills the list, renders it through the camera into a
 * full HD viewport and reads the calls back. The list keeps its sprites between renders, and
 * recorded calls pile up until a new frame begins or they are cleared, so tests that render
 * repeatedly reset them in between.
 */
#include "engine/render/SpriteBatchRenderer.h"

#include "engine/render/RecordingRenderDevice.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class SpriteBatchRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Image image;
        image.Width = 100;
        image.Height = 100;
        // 100 pixels at the 100 pixels per unit used by Add make each sprite exactly one unit
        // square.
        image.Rgba.assign(100 * 100 * 4, 255);
        TexA = Device.CreateTexture(image).Value();
        TexB = Device.CreateTexture(image).Value();
        Camera.Position = {0, 0, -10};
        Camera.OrthographicSize = 5; // 1080 px / 10 units = 108 px per unit
    }

    void Add(const TexturePtr& tex, Vector3 at, int order = 0) {
        DrawList::SpriteOptions options;
        options.SortingOrder = order;
        List.AddSprite(Sprite::FromTexture(tex, 100), Matrix4x4::Translate(at), options);
    }

    // Declared before the textures, so it is destroyed after them.
    RecordingRenderDevice Device{1920, 1080};
    TexturePtr TexA;
    TexturePtr TexB;
    Camera2D Camera;
    DrawList List;
    SpriteBatchRenderer Renderer;
    const ScreenRect Viewport{0, 0, 1920, 1080};
};

} // namespace

TEST_F(SpriteBatchRendererTest, SpriteLandsOnTheExpectedPixels) {
    Add(TexA, {1, 0, 0}); // 1x1 unit centred one unit right of the camera
    Renderer.Render(List, Camera, Viewport, Device);
    ASSERT_EQ(Device.Calls.size(), 1u);
    const auto& v = Device.Calls[0].Vertices;
    ASSERT_EQ(v.size(), 4u);
    // The sprite's centre is at 960 + 108 = 1068 and half its width is 54 pixels, so it runs from
    // 1014 to 1122. The bottom edge has the larger y because pixel rows count down.
    EXPECT_NEAR(v[0].Position.x, 960 + 54, 1e-3); // bottom-left
    EXPECT_NEAR(v[0].Position.y, 540 + 54, 1e-3);
    EXPECT_NEAR(v[2].Position.x, 960 + 162, 1e-3); // top-right
    EXPECT_NEAR(v[2].Position.y, 540 - 54, 1e-3);
    EXPECT_EQ(Device.Calls[0].Clip, Viewport);
}

TEST_F(SpriteBatchRendererTest, NeighboursSharingATextureBecomeOneCallInDepthOrder) {
    Add(TexA, {0, 0, 1});  // drawn second
    Add(TexA, {0, 0, 2});  // drawn first
    Add(TexB, {0, 0, 0});  // third, new texture
    Add(TexA, {0, 0, -1}); // fourth: cannot join the first batch without breaking order
    Renderer.Render(List, Camera, Viewport, Device);
    // The camera sits at z -10, so a larger z is farther away and drawn earlier. The sorted
    // textures are A, A, B, A, and only the first two are neighbours that can merge.
    ASSERT_EQ(Device.Calls.size(), 3u);
    EXPECT_EQ(Renderer.LastDrawCalls(), 3);
    EXPECT_EQ(Device.Calls[0].TextureId, TexA->Id());
    // Two quads of two triangles each, three indices a triangle.
    EXPECT_EQ(Device.Calls[0].Indices.size(), 12u);
    EXPECT_EQ(Device.Calls[0].Indices[6], 4); // second quad's indices are offset
    EXPECT_EQ(Device.Calls[1].TextureId, TexB->Id());
    EXPECT_EQ(Device.Calls[2].TextureId, TexA->Id());
}

TEST_F(SpriteBatchRendererTest, MirroredProjectionMirrorsDrawnGeometry) {
    Add(TexA, {2, 1, 0});
    Renderer.Render(List, Camera, Viewport, Device);
    const auto normal = Device.Calls.at(0).Vertices;
    Camera.SetProjection(Camera.Projection() * Matrix4x4::Scale({-1, 1, 1}));
    // Begins a new frame so that call 0 below is the mirrored one. The earlier vertices were
    // copied, so they stay valid for the comparison.
    Device.BeginFrame(Color::Black());
    Renderer.Render(List, Camera, Viewport, Device);
    const auto mirrored = Device.Calls.at(0).Vertices;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(mirrored[i].Position.x, 1920 - normal[i].Position.x, 1e-3);
        EXPECT_NEAR(mirrored[i].Position.y, normal[i].Position.y, 1e-3);
    }
    // Starts from the default projection because the current one is already mirrored. A zero x
    // scale folds the sprite onto the centre column, and its call must still be issued, as at(0)
    // throws when there is none.
    Camera.SetProjection(Camera.DefaultProjection() * Matrix4x4::Scale({0, 1, 1}));
    Device.BeginFrame(Color::Black());
    Renderer.Render(List, Camera, Viewport, Device);
    for (const auto& v : Device.Calls.at(0).Vertices) {
        EXPECT_NEAR(v.Position.x, 960, 1e-3);
    }
}

TEST_F(SpriteBatchRendererTest, TintBecomesVertexBytes) {
    DrawList::SpriteOptions options;
    options.Tint = Color(1, 0.5f, 0, 0.25f);
    List.AddSprite(Sprite::FromTexture(TexA), Matrix4x4::Identity(), options);
    Renderer.Render(List, Camera, Viewport, Device);
    const auto& v = Device.Calls.at(0).Vertices[0];
    EXPECT_EQ(v.R, 255);
    // Tints round to the nearest byte: 0.5 * 255 = 127.5 becomes 128, and 0.25 * 255 = 63.75
    // becomes 64. Cutting off the fraction would give 127 and 63.
    EXPECT_EQ(v.G, 128);
    EXPECT_EQ(v.B, 0);
    EXPECT_EQ(v.A, 64);
}

TEST_F(SpriteBatchRendererTest, EmptyListOrViewportDrawsNothing) {
    Renderer.Render(List, Camera, Viewport, Device);
    EXPECT_TRUE(Device.Calls.empty());
    Add(TexA, {0, 0, 0});
    // The list now holds a sprite, so here the empty viewport alone is what stops the drawing.
    Renderer.Render(List, Camera, ScreenRect{}, Device);
    EXPECT_TRUE(Device.Calls.empty());
}

TEST_F(SpriteBatchRendererTest, WhatAnOpaqueCoverHidesIsNotDrawn) {
    // A 20x11-unit picture over the whole 1920x1080 viewport (108 px a unit).
    const TexturePtr cover = std::make_shared<Texture>(2000, 1100, 90, nullptr, true);
    const TexturePtr seeThrough = std::make_shared<Texture>(2000, 1100, 91, nullptr, false);
    const auto addCover = [&](const TexturePtr& tex, float alpha, float width) {
        DrawList::SpriteOptions options;
        options.Tint = Color(1, 1, 1, alpha);
        // Above the other sprites' order of 0, so the cover is drawn last.
        options.SortingOrder = 5;
        // Scales the 20-unit picture to the wanted width. The viewport is about 17.8 units wide,
        // so 17 units, or 1836 pixels, leave a strip uncovered at each side.
        const Matrix4x4 size = Matrix4x4::TRS({0, 0, 0}, 0, {width / 20.0f, 1, 1});
        List.AddSprite(Sprite::FromTexture(tex, 100), size, options);
    };
    const struct {
        const char* Name;
        TexturePtr Texture;
        float Alpha;
        float Width;
        bool bHides;
    } cases[] = {
        {"opaque, over everything", cover, 1.0f, 20.0f, true},
        {"fading", cover, 0.99f, 20.0f, false},
        {"see-through pixels", seeThrough, 1.0f, 20.0f, false},
        {"narrower than the picture", cover, 1.0f, 17.0f, false},
    };
    for (const auto& c : cases) {
        List.Clear();
        Add(TexA, {0, 0, 1});
        Add(TexB, {2, 0, 1});
        addCover(c.Texture, c.Alpha, c.Width);
        // No frame is begun in this loop, so the calls of the case before must be dropped by hand.
        Device.Calls.clear();
        EXPECT_EQ(Renderer.HidesViewport(List, Camera, Viewport), c.bHides) << c.Name;
        Renderer.Render(List, Camera, Viewport, Device);
        // Three different textures make three calls when nothing is hidden; behind an opaque
        // cover, the cover's own call is the one left.
        EXPECT_EQ(Device.Calls.size(), c.bHides ? 1u : 3u) << c.Name;
        EXPECT_EQ(Device.Calls.back().TextureId, c.Texture->Id()) << c.Name;
    }
}
