#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::DrawList;
using engine::Matrix4x4;
using engine::Sprite;
using engine::Texture;
using engine::Vector2;
using engine::Vector3;

namespace {

Sprite MakeSprite(int w, int h, float ppu, Vector2 pivot) {
    Sprite s = Sprite::FromTexture(std::make_shared<Texture>(w, h, 1), ppu, pivot);
    return s;
}

void ExpectCorner(const DrawList& list, int vertex, Vector2 position, Vector2 uv) {
    const auto& v = list.Vertices()[vertex];
    EXPECT_NEAR(v.Position.x, position.x, 1e-4) << "vertex " << vertex;
    EXPECT_NEAR(v.Position.y, position.y, 1e-4) << "vertex " << vertex;
    EXPECT_NEAR(v.Uv.x, uv.x, 1e-5) << "vertex " << vertex;
    EXPECT_NEAR(v.Uv.y, uv.y, 1e-5) << "vertex " << vertex;
}

} // namespace

TEST(DrawListTest, SpriteCornersFollowRectPivotPixelsPerUnitAndModel) {
    // 200x100 px at 100 ppu is 2x1 units; pivot at the bottom middle.
    const Sprite sprite = MakeSprite(200, 100, 100, {0.5f, 0});
    DrawList list;
    list.AddSprite(sprite, Matrix4x4::TRS({10, 5, 0}, 0, {2, 1, 1}));
    ASSERT_EQ(list.Items().size(), 1u);
    // Corners: bottom-left, bottom-right, top-right, top-left; v = 1 at the bottom.
    ExpectCorner(list, 0, {8, 5}, {0, 1});
    ExpectCorner(list, 1, {12, 5}, {1, 1});
    ExpectCorner(list, 2, {12, 6}, {1, 0});
    ExpectCorner(list, 3, {8, 6}, {0, 0});
}

TEST(DrawListTest, SubRectGivesMatchingTextureCoordinates) {
    Sprite sprite = MakeSprite(256, 128, 64, {0, 0});
    sprite.Rect = {64, 32, 64, 64};
    DrawList list;
    list.AddSprite(sprite, Matrix4x4::Identity());
    ExpectCorner(list, 0, {0, 0}, {0.25f, 0.75f});
    ExpectCorner(list, 2, {1, 1}, {0.5f, 0.25f});
}

TEST(DrawListTest, FlipXMirrorsAboutThePivot) {
    // Pivot a quarter from the left: unflipped spans x -0.5..1.5.
    const Sprite sprite = MakeSprite(200, 100, 100, {0.25f, 0});
    DrawList list;
    DrawList::SpriteOptions flipped;
    flipped.bFlipX = true;
    list.AddSprite(sprite, Matrix4x4::Identity(), flipped);
    // The texture's left edge (u = 0) now sits at x = +0.5, its right edge at -1.5.
    ExpectCorner(list, 0, {0.5f, 0}, {0, 1});
    ExpectCorner(list, 1, {-1.5f, 0}, {1, 1});
}

TEST(DrawListTest, OrderIsFarthestFirstThenSortingOrderThenInsertion) {
    const Sprite sprite = MakeSprite(10, 10, 10, {0.5f, 0.5f});
    struct Entry {
        float Z;
        int Order;
    };
    // Expected drawing order, by index into this table: 1 (z 5), 4 (z 2), then the z 0 ones by
    // sorting order (-1, 0, 0 in insertion order, 3), and 5 (z -3, nearest) last.
    const Entry entries[] = {{0, 0}, {5, 0}, {0, 3}, {0, -1}, {2, 9}, {-3, -5}, {0, 0}};
    DrawList list;
    for (const Entry& e : entries) {
        DrawList::SpriteOptions options;
        options.SortingOrder = e.Order;
        list.AddSprite(sprite, Matrix4x4::Translate({0, 0, e.Z}), options);
    }
    EXPECT_EQ(list.DrawOrder(), (std::vector<int>{1, 4, 3, 0, 6, 2, 5}));
}

TEST(DrawListTest, ClearEmptiesEverything) {
    DrawList list;
    list.AddSprite(MakeSprite(4, 4, 4, {0, 0}), Matrix4x4::Identity());
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.Vertices().empty());
    EXPECT_TRUE(list.Indices().empty());
}

TEST(DrawListTest, TrianglesWithBadIndicesNeverReachOtherItems) {
    DrawList list;
    const engine::DrawVertex verts[3] = {{{0, 0, 0}, Color::White(), {}},
                                         {{1, 0, 0}, Color::White(), {}},
                                         {{0, 1, 0}, Color::White(), {}}};
    const int indices[] = {0, 1, 7, 2, 1}; // 7 is out of range, the last two make no triangle
    list.AddTriangles(nullptr, verts, indices, Matrix4x4::Identity(), Color(1, 0, 0, 0.5f), 0);
    const auto& item = list.Items()[0];
    EXPECT_EQ(item.IndexCount, 3);
    EXPECT_EQ(list.Indices(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(list.Vertices()[1].Tint, Color(1, 0, 0, 0.5f));
}

TEST(DrawListTest, ARectangleAtTheEndOfIntsRangeGivesOrderedTextureCoordinates) {
    // Sums of a rectangle's sides are taken in floats: in int they would overflow.
    Sprite sprite = MakeSprite(64, 64, 100, {0.5f, 0.5f});
    sprite.Rect = {2147482000, 2147482000, 4000, 4000};
    DrawList list;
    list.AddSprite(sprite, Matrix4x4::Identity());
    list.AddNineSlice(sprite, {1, 1}, Matrix4x4::Identity(), {});
    const auto& v = list.Vertices();
    EXPECT_GT(v[1].Uv.x, v[0].Uv.x) << "right edge beyond the left one";
    EXPECT_GT(v[0].Uv.y, v[3].Uv.y) << "bottom below the top";
    EXPECT_GT(v[4 + 3].Uv.x, v[4].Uv.x) << "nine-slice columns in order";
}
