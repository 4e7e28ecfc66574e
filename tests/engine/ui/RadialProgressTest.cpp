/*
 * Checks a radial progress bar in three stages: the clamped fraction, the ring mesh built from a
 * fraction, and the items the widget adds to its canvas's DrawList.
 */
#include "engine/ui/RadialProgress.h"

#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

class RadialProgressTest : public ui_testing::UiFixture {};

TEST_F(RadialProgressTest, FractionIsValueOverMaximumClampedAndSafe) {
    auto& bar = Element("Bar", {0, 0}, {100, 100}).AddComponent<RadialProgress>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A maximum of zero or less gives 0 instead of dividing, and so does a NaN value, which would
    // slip through an ordinary comparison-based clamp.
    const struct {
        float Value, Maximum, Expected;
    } cases[] = {{0, 10, 0},  {2.5f, 10, 0.25f}, {10, 10, 1}, {15, 10, 1},
                 {-3, 10, 0}, {5, 0, 0},         {5, -2, 0},  {nan, 10, 0}};
    for (const auto& c : cases) {
        bar.Value = c.Value;
        bar.Maximum = c.Maximum;
        EXPECT_FLOAT_EQ(bar.Fraction(), c.Expected) << c.Value << " / " << c.Maximum;
    }
}

TEST(RadialMeshTest, ArcStartsAtTheTopRunsClockwiseAndStaysInsideTheRing) {
    const Vector2 c{500, 500};
    // 64 segments make a full circle, so a quarter has 16. They need 17 outer and inner vertex
    // pairs, 34 in all, and two triangles or 6 indices each.
    const RadialMesh quarter = UiMesh::BuildRadial(c, 100, 80, 0.25f, 64);
    ASSERT_EQ(quarter.Positions.size(), 2u * (16 + 1));
    ASSERT_EQ(quarter.Indices.size(), 16u * 6);
    // First outer vertex straight up, last one at three o'clock.
    EXPECT_NEAR(quarter.Positions.front().x, 500, 1e-3);
    EXPECT_NEAR(quarter.Positions.front().y, 600, 1e-3);
    // Vertices alternate outer, inner, so the last outer one is second from the end. It lies at
    // 500 + 100 = 600.
    EXPECT_NEAR(quarter.Positions[quarter.Positions.size() - 2].x, 600, 1e-3);
    EXPECT_NEAR(quarter.Positions[quarter.Positions.size() - 2].y, 500, 1e-3);
    for (size_t i = 0; i < quarter.Positions.size(); ++i) {
        const Vector2 d = quarter.Positions[i] - c;
        // Even entries are on the outer radius, odd ones on the inner.
        EXPECT_NEAR(d.Magnitude(), i % 2 == 0 ? 100.0f : 80.0f, 1e-3);
        EXPECT_GE(d.x, -1e-3) << "a quarter never reaches the left half";
        EXPECT_GE(d.y, -1e-3);
    }
    for (int index : quarter.Indices) {
        EXPECT_LT(static_cast<size_t>(index), quarter.Positions.size());
    }

    // Nothing to show or no radius gives an empty mesh. A fraction of 3 is cut to 1, and 0.001 *
    // 64 = 0.064 is rounded up to one segment.
    EXPECT_TRUE(UiMesh::BuildRadial(c, 100, 80, 0.0f).Indices.empty());
    EXPECT_TRUE(UiMesh::BuildRadial(c, 0, 0, 1.0f).Indices.empty());
    EXPECT_EQ(UiMesh::BuildRadial(c, 100, 0, 3.0f, 64).Indices.size(), 64u * 6)
        << "more than full is full";
    EXPECT_EQ(UiMesh::BuildRadial(c, 100, 0, 0.001f, 64).Indices.size(), 6u)
        << "a sliver is still one segment";
}

TEST_F(RadialProgressTest, DrawsBackgroundRingThenFillIntoTheCanvasList) {
    auto& bar = Element("Bar", {0, 0}, {100, 100}).AddComponent<RadialProgress>();
    bar.Value = 0.5f;
    DrawList list;
    TheCanvas->AppendScreen(list);
    ASSERT_EQ(list.Items().size(), 2u);
    // Item 0 is the background, so it lies under the fill; both use the same segment density, so
    // the longer arc has more indices.
    EXPECT_GT(list.Items()[0].IndexCount, list.Items()[1].IndexCount) << "full ring, half fill";
}

} // namespace
