/*
 * Checks where a UI rectangle lands, first as plain arithmetic and then through a live hierarchy.
 * The table test feeds RectTransform::Resolve a fixed parent and worked-out results, so it needs
 * no scene. The fixture test builds objects on a 1920x1080 canvas and asks WorldRect, which has to
 * find the parent rectangle by itself. Both compare through ExpectRect.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

using engine::RectTransform;
using engine::UiRect;
using engine::Vector2;

namespace {

void ExpectRect(const UiRect& actual, Vector2 min, Vector2 size) {
    EXPECT_FLOAT_EQ(actual.Min.x, min.x);
    EXPECT_FLOAT_EQ(actual.Min.y, min.y);
    EXPECT_FLOAT_EQ(actual.Size.x, size.x);
    EXPECT_FLOAT_EQ(actual.Size.y, size.y);
}

} // namespace

TEST(RectTransformTest, ResolvesAnchorsPivotPositionAndSizeInsideTheParent) {
    // The parent spans (100, 200) to (500, 500), y upwards. In the margins case the anchors cover
    // all 400x300, SizeDelta takes off 40 and 20, and the centred pivot splits that evenly:
    // 360x280 from (120, 210). In the top strip case both y anchors sit at 500, the position
    // lowers the pivot to 495, and a pivot on the top edge puts the minimum at 495 - 60 = 435.
    const UiRect parent{{100.0f, 200.0f}, {400.0f, 300.0f}};
    const struct {
        const char* Name;
        Vector2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
        Vector2 Min, Size;
    } cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {250, 325},
         {100, 50}},
        {"bottom-left corner, pivot bottom-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {110, 220},
         {100, 50}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {390, 430},
         {100, 50}},
        {"full stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {120, 210},
         {360, 280}},
        {"top strip stretched sideways",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -5},
         {0, 60},
         {100, 435},
         {400, 60}},
        {"pivot moves the rectangle, not the anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {300, 300},
         {100, 50}},
    };
    for (const auto& c : cases) {
        // Names the failing row; the expectations inside ExpectRect report the same source lines
        // for each case.
        SCOPED_TRACE(c.Name);
        ExpectRect(RectTransform::Resolve(parent, c.AnchorMin, c.AnchorMax, c.Pivot, c.Position,
                                          c.SizeDelta),
                   c.Min, c.Size);
    }
}

class RectTransformHierarchyTest : public ui_testing::UiFixture {};

TEST_F(RectTransformHierarchyTest, NestedElementsResolveThroughObjectsWithoutRectTransform) {
    engine::GameObject& panel = Element("Panel", {200, 100}, {800, 600});
    // A plain grouping object between the panel and the child does not break the chain.
    engine::GameObject& group = GetScene().CreateObject("Group", &panel.GetTransform());
    engine::GameObject& child = GetScene().CreateObject("Child", &group.GetTransform());
    auto& rect = child.AddComponent<RectTransform>();
    rect.Stretch();
    rect.SizeDelta = {-100, -100};
    // The panel's 800x600 less 100 each way is 700x500; half of the difference on each side moves
    // the corner from (200, 100) to (250, 150).
    ExpectRect(rect.WorldRect(), {250, 150}, {700, 500});

    // Without any element above, the canvas is the parent.
    auto& top = GetScene().CreateObject("Top").AddComponent<RectTransform>();
    top.Stretch();
    ExpectRect(top.WorldRect(), {0, 0}, {1920, 1080});
}
