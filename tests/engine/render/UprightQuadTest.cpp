// Upright, evenly tinted quads are found in whatever corner order and diagonal they arrive, and
// nothing else is taken for one; their edges snap by the pixel-centre rule, so neighbours share
// an edge. On the software renderer they are drawn as copies: without seams, mirrored when
// their texture coordinates run backwards, the same on every frame, and not at all when they
// lie outside the clip rectangle.

#include "engine/render/UprightQuad.h"
#include "engine/render/SdlRenderDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Builds one vertex. Only alpha can differ from ScreenVertex's default tint, which is enough to
// make a quad unevenly tinted.
ScreenVertex Corner(float x, float y, float u, float v, std::uint8_t alpha = 255) {
    ScreenVertex c;
    c.Position = {x, y};
    c.Uv = {u, v};
    c.A = alpha;
    return c;
}

// A quad from (x0, y0) to (x1, y1), corners bottom-left first as the engine lists sprites.
std::vector<ScreenVertex> Quad(float x0, float y0, float x1, float y1) {
    // y grows downwards, so index 0 is bottom-left, 1 bottom-right, 2 top-right and 3 top-left.
    // The texture spans the quad once, with v = 0 at the top.
    return {Corner(x0, y1, 0, 1), Corner(x1, y1, 1, 1), Corner(x1, y0, 1, 0), Corner(x0, y0, 0, 0)};
}

TEST(UprightQuadTest, QuadsAreFoundInAnyOrderAndOnlyUpright) {
    // An edge snaps to the first pixel whose centre is not before it, which is ceil(edge - 0.5):
    // 10.2 gives 10, 30.7 gives 31, 5.0 gives 5 and 25.5 gives 25. X1 and Y1 are therefore
    // exclusive ends.
    const std::vector<ScreenVertex> quad = Quad(10.2f, 5.0f, 30.7f, 25.5f);
    // The first and last orders split the quad along corners 0-2, the middle two along 1-3, and
    // each starts at a different corner.
    const int orders[][6] = {
        {0, 1, 2, 0, 2, 3}, {3, 0, 1, 3, 1, 2}, {1, 2, 3, 1, 3, 0}, {2, 3, 0, 2, 0, 1}};
    for (const auto& order : orders) {
        UprightQuad found;
        ASSERT_TRUE(AsUprightQuad(quad, order, found));
        EXPECT_EQ(found.X0, 10);
        EXPECT_EQ(found.X1, 31);
        EXPECT_EQ(found.Y0, 5);
        EXPECT_EQ(found.Y1, 25) << "25.5 is the edge: the pixel centre 25.5 lies outside";
        EXPECT_EQ(found.ULeft, 0.0f);
        EXPECT_EQ(found.VTop, 0.0f);
    }

    std::vector<ScreenVertex> turned = quad;
    // The top-right corner moves from 30.7 to 31.2, and both values snap to column 31. The quad is
    // refused only if the unsnapped positions are compared.
    turned[2].Position.x += 0.5f;
    std::vector<ScreenVertex> shaded = quad;
    // One corner at half alpha needs a blend across the quad, which a plain copy with a single
    // tint cannot give.
    shaded[1].A = 128;
    std::vector<ScreenVertex> warped = quad;
    // u now runs to 0.5 along the bottom but to 1 along the top, so no upright texture rectangle
    // describes it.
    warped[1].Uv.x = 0.5f;
    // The last three cases keep the good vertices and break the indices: two triangles meeting on
    // side 0-1 instead of a diagonal, corner 3 left out, and index 9 in a list of four vertices.
    const struct {
        const char* Name;
        const std::vector<ScreenVertex>* Vertices;
        int Indices[6];
    } notQuads[] = {
        {"turned", &turned, {0, 1, 2, 0, 2, 3}},
        {"shaded", &shaded, {0, 1, 2, 0, 2, 3}},
        {"warped texture", &warped, {0, 1, 2, 0, 2, 3}},
        {"sharing a side", &quad, {0, 1, 2, 0, 1, 3}},
        {"three corners", &quad, {0, 1, 2, 0, 2, 1}},
        {"out of range", &quad, {0, 1, 2, 0, 2, 9}},
    };
    for (const auto& c : notQuads) {
        UprightQuad found;
        EXPECT_FALSE(AsUprightQuad(*c.Vertices, c.Indices, found)) << c.Name;
    }
}

TEST(UprightQuadTest, NeighboursShareTheirEdgeAndTexelsAreWhole) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // By the same rule 20.5, 20.49, 20.0 and 19.7 all snap to 20, while 20.51 snaps to 21.
    // Whatever the value, the left quad must end where the right one starts.
    for (float edge : {20.5f, 20.49f, 20.51f, 20.0f, 19.7f}) {
        UprightQuad left;
        UprightQuad right;
        ASSERT_TRUE(AsUprightQuad(Quad(3.3f, 0.0f, edge, 8.0f), order, left));
        ASSERT_TRUE(AsUprightQuad(Quad(edge, 0.0f, 44.9f, 8.0f), order, right));
        EXPECT_EQ(left.X1, right.X0) << edge;
    }
    // 37/1400 is not exact as a float, so multiplying back by 1400 may miss 37 slightly; the
    // result must still be the whole texel.
    EXPECT_EQ(TexelEdge(37.0f / 1400.0f, 1400), 37);
    EXPECT_EQ(TexelEdge(1.0f, 1400), 1400);
}

// Draws with a small striped texture on an offscreen software device and reads the picture back,
// so the tests judge pixels and not the calls that made them.
class SoftwareQuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = SdlRenderDevice::CreateOffscreen(64, 32);
        ASSERT_TRUE(made.IsOk()) << made.Error();
        Device = std::move(made).Value();
        ASSERT_TRUE(Device->IsSoftware());
        Image stripes;
        stripes.Width = 8;
        stripes.Height = 4;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Red climbs by 30 per column, from 0 to 210, and so tells which texel was drawn.
                // Blue is 200 in each texel, which marks a pixel as covered against the black
                // background.
                const std::uint8_t shade = static_cast<std::uint8_t>(x * 30);
                stripes.Rgba.insert(stripes.Rgba.end(), {shade, 0, 200, 255});
            }
        }
        Stripes = Device->CreateTexture(stripes).Value();
    }
    // Draws one whole frame. The vertices must come in groups of four, in the corner order of
    // Quad.
    Image Draw(const std::vector<ScreenVertex>& vertices, std::optional<ScreenRect> clip = {}) {
        Device->BeginFrame(Color::Black());
        Device->SetClipRect(clip);
        std::vector<int> indices;
        for (int q = 0; q * 4 < static_cast<int>(vertices.size()); ++q) {
            // Both triangles share the diagonal from corner 0 to 2; the second quad, for instance,
            // gets 4, 5, 6, 4, 6, 7.
            for (int i : {0, 1, 2, 0, 2, 3}) {
                indices.push_back(4 * q + i);
            }
        }
        Device->DrawGeometry(Stripes.get(), vertices, indices);
        Device->SetClipRect(std::nullopt);
        // The pixels are read before Present, because SDL does not promise the back buffer's
        // contents afterwards.
        Image picture = Device->ReadPixels();
        Device->Present();
        return picture;
    }

    std::unique_ptr<SdlRenderDevice> Device;
    // Declared after Device so that it is destroyed first, while the device that made the texture
    // still exists.
    TexturePtr Stripes;
};

TEST_F(SoftwareQuadTest, NeighbouringQuadsLeaveNoSeamAndMirroredOnesDrawMirrored) {
    // The edges 2.6, 21.45 and 40.3 snap to 3, 21 and 40. Together the quads cover columns 3 to
    // 39, and the shared fractional edge must leave neither a gap nor a blended column at 21.
    std::vector<ScreenVertex> two = Quad(2.6f, 1.3f, 21.45f, 20.7f);
    const std::vector<ScreenVertex> next = Quad(21.45f, 1.3f, 40.3f, 20.7f);
    two.insert(two.end(), next.begin(), next.end());
    const Image picture = Draw(two);
    for (int x = 3; x < 40; ++x) {
        EXPECT_EQ(picture.Pixel(x, 10)[2], 200) << "column " << x << " is covered";
    }
    EXPECT_EQ(picture.Pixel(2, 10)[2], 0);
    EXPECT_EQ(picture.Pixel(40, 10)[2], 0);

    std::vector<ScreenVertex> mirrored = Quad(0, 0, 16, 8);
    for (ScreenVertex& c : mirrored) {
        c.Uv.x = 1.0f - c.Uv.x;
    }
    const Image straight = Draw(Quad(0, 0, 16, 8));
    const Image flipped = Draw(mirrored);
    // With u reversed, column x must show what column 15 - x shows in the straight picture; red is
    // compared because it alone varies along the stripes.
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(flipped.Pixel(x, 4)[0], straight.Pixel(15 - x, 4)[0]) << x;
    }
}

TEST_F(SoftwareQuadTest, StretchedQuadsLookTheSameEveryFrameAndClippedOnesDrawNothing) {
    const std::vector<ScreenVertex> stretched = Quad(1.0f, 1.0f, 50.0f, 27.0f);
    const Image first = Draw(stretched);
    const Image second = Draw(stretched); // from the kept stretched copy
    EXPECT_EQ(first.Rgba, second.Rgba);
    // The quad covers columns 1 to 49, so eight texels span 49 pixels. Column 40 lies over texel 6
    // (red 180) and column 5 over texel 0 (red 0).
    EXPECT_GT(first.Pixel(40, 10)[0], first.Pixel(5, 10)[0]) << "the stripes are stretched";

    // The clip starts at column 55 and the quad ends before column 50, so the whole row must stay
    // black.
    const Image outside = Draw(stretched, ScreenRect{55, 0, 9, 32});
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(outside.Pixel(x, 10)[2], 0) << x;
    }
}

} // namespace
