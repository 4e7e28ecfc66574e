/*
 * Checks the mesh BuildNineSlice makes from a bordered sprite and a target size. The mesh is a 4x4
 * grid of points, stored row by row from the bottom left, so point (row, column) is at row * 4 +
 * column. The tests measure the grid's columns and rows, its texture cuts, its place around the
 * pivot and the triangles that cover it.
 */
#include "engine/render/NineSlice.h"

#include <gtest/gtest.h>

using engine::BuildNineSlice;
using engine::NineSliceMesh;
using engine::Sprite;
using engine::Texture;
using engine::Vector2;

namespace {

// A 192x192 px panel at 100 ppu with 48 px borders (0.48 units) on every side.
Sprite Panel(Vector2 pivot = {0, 0}) {
    Sprite s = Sprite::FromTexture(std::make_shared<Texture>(192, 192, 1), 100, pivot);
    s.Border = {48, 48, 48, 48};
    return s;
}

// Widths of the three columns and heights of the three rows.
std::array<float, 3> Columns(const NineSliceMesh& m) {
    // The bottom row is enough, as the columns are as wide in each row.
    return {m.Positions[1].x - m.Positions[0].x, m.Positions[2].x - m.Positions[1].x,
            m.Positions[3].x - m.Positions[2].x};
}
// Steps of 4 go up the left edge, one row at a time.
std::array<float, 3> Rows(const NineSliceMesh& m) {
    return {m.Positions[4].y - m.Positions[0].y, m.Positions[8].y - m.Positions[4].y,
            m.Positions[12].y - m.Positions[8].y};
}

} // namespace

TEST(NineSliceTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    struct Case {
        Vector2 Size;
        std::array<float, 3> Cols;
        std::array<float, 3> RowHeights;
    };
    // The middle takes what the borders leave: 6 - 2 * 0.48 = 5.04. When they do not fit, each
    // axis shrinks by itself: a width of 0.48 halves the 0.96 of borders to 0.24 each, while a
    // height of 0.24 quarters them to 0.12.
    const Case cases[] = {
        {{6, 2}, {0.48f, 5.04f, 0.48f}, {0.48f, 1.04f, 0.48f}},
        {{1.92f, 1.92f}, {0.48f, 0.96f, 0.48f}, {0.48f, 0.96f, 0.48f}}, // natural size
        {{0.96f, 3}, {0.48f, 0, 0.48f}, {0.48f, 2.04f, 0.48f}},         // borders touch
        {{0.48f, 0.24f}, {0.24f, 0, 0.24f}, {0.12f, 0, 0.12f}},         // too small: shrink
        {{-1, 0}, {0, 0, 0}, {0, 0, 0}},                                // nonsense: nothing
    };
    for (const Case& c : cases) {
        const NineSliceMesh m = BuildNineSlice(Panel(), c.Size);
        const auto cols = Columns(m);
        const auto rows = Rows(m);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(cols[i], c.Cols[i], 1e-5) << c.Size.x << " column " << i;
            EXPECT_NEAR(rows[i], c.RowHeights[i], 1e-5) << c.Size.y << " row " << i;
        }
    }
}

TEST(NineSliceTest, TextureCutsSitAtTheBorders) {
    const NineSliceMesh m = BuildNineSlice(Panel(), {5, 3});
    // 48 / 192 = 0.25 from each side; v = 1 on the bottom row.
    const float us[4] = {0, 0.25f, 0.75f, 1};
    const float vs[4] = {1, 0.75f, 0.25f, 0};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(m.Uvs[r * 4 + c].x, us[c], 1e-6);
            EXPECT_NEAR(m.Uvs[r * 4 + c].y, vs[r], 1e-6);
        }
    }
}

TEST(NineSliceTest, PivotCentresTheDrawnSize) {
    const NineSliceMesh m = BuildNineSlice(Panel({0.5f, 0.5f}), {4, 2});
    // Half of the drawn 4x2 lies on each side of the pivot, whatever the sprite's natural size of
    // 1.92.
    EXPECT_NEAR(m.Positions[0].x, -2, 1e-6);
    EXPECT_NEAR(m.Positions[0].y, -1, 1e-6);
    EXPECT_NEAR(m.Positions[15].x, 2, 1e-6);
    EXPECT_NEAR(m.Positions[15].y, 1, 1e-6);
}

TEST(NineSliceTest, TrianglesTileTheWholeDrawnArea) {
    const NineSliceMesh m = BuildNineSlice(Panel(), {5, 3});
    constexpr auto indices = NineSliceMesh::Indices();
    float area = 0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const Vector2 a = m.Positions[indices[t]];
        const Vector2 b = m.Positions[indices[t + 1]];
        const Vector2 c = m.Positions[indices[t + 2]];
        // Twice the signed area, positive when the corners run counter-clockwise.
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(cross, 0) << "triangle " << t / 3 << " is flipped or empty";
        area += cross * 0.5f;
    }
    // 5 * 3 = 15. A missing cell would make the sum too small and a doubled one too large.
    EXPECT_NEAR(area, 15, 1e-4);
}
