/*
 * Collects what a Canvas would draw into a DrawList and reads opacity back from the vertices.
 * Expected values come from walking the hierarchy parent first, with each CanvasGroup scaling its
 * whole branch.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class CanvasTest : public ui_testing::UiFixture {
protected:
    // The alpha of the first vertex of each drawn item, in drawing order.
    std::vector<float> DrawnAlphas() {
        DrawList list;
        TheCanvas->AppendScreen(list);
        std::vector<float> alphas;
        // DrawOrder holds indices into Items, and each item points at its first vertex, so the
        // alphas come out in painting order.
        for (int index : list.DrawOrder()) {
            alphas.push_back(list.Vertices()[list.Items()[index].FirstVertex].Tint.a);
        }
        return alphas;
    }
};

TEST_F(CanvasTest, HierarchyOrderIsDrawOrderAndGroupsMultiplyOpacityDownTheBranch) {
    GameObject& outer = Element("Outer", {0, 0}, {500, 500});
    outer.AddComponent<UIImage>().Tint = Color(1, 1, 1, 0.9f);
    outer.AddComponent<CanvasGroup>().Alpha = 0.5f;
    GameObject& inner = Element("Inner", {0, 0}, {100, 100}, &outer);
    inner.AddComponent<UIImage>();
    inner.AddComponent<CanvasGroup>().Alpha = 0.5f;
    Element("Sibling", {0, 0}, {100, 100}).AddComponent<UIImage>();

    const std::vector<float> alphas = DrawnAlphas();
    ASSERT_EQ(alphas.size(), 3u);
    // Outer is 0.9 * 0.5 = 0.45. Inner has both groups above its image, 0.5 * 0.5 = 0.25, but not
    // the 0.9, because a parent's tint is not inherited.
    EXPECT_FLOAT_EQ(alphas[0], 0.45f);
    EXPECT_FLOAT_EQ(alphas[1], 0.25f);
    EXPECT_FLOAT_EQ(alphas[2], 1.0f);

    inner.SetActive(false);
    EXPECT_EQ(DrawnAlphas().size(), 2u) << "inactive branches are not drawn";
}

TEST_F(CanvasTest, ACanvasInsideAnotherIsDrawnOnceByTheOuterOne) {
    GameObject& nested = Element("Nested", {0, 0}, {100, 100});
    auto& inner = nested.AddComponent<Canvas>();
    nested.AddComponent<UIImage>();
    EXPECT_EQ(DrawnAlphas().size(), 1u);
    DrawList list;
    // Asked directly, the nested canvas adds nothing; otherwise its image would be drawn twice.
    inner.AppendScreen(list);
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
