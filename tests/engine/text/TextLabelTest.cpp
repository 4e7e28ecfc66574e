#include "support/EngineFixture.h"

#include "engine/text/TextLabel.h"

using namespace engine;

namespace {

using TextLabelTest = testing_support::EngineFixture;

TEST_F(TextLabelTest, RenderedSizeFollowsTheTextAtOnce) {
    TextLabel& label = GetScene().CreateObject("label").AddComponent<TextLabel>();
    label.SetText("");
    const Vector2 empty = label.RenderedSize();
    EXPECT_EQ(empty.x, 0.0f);

    label.SetText("Trick");
    const Vector2 shortText = label.RenderedSize();
    label.SetText("Trick AND Treat!!");
    const Vector2 longText = label.RenderedSize();
    EXPECT_GT(longText.x, shortText.x);
    EXPECT_FLOAT_EQ(longText.y, shortText.y);

    label.SetText("Trick\nAND Treat!!");
    EXPECT_GT(label.RenderedSize().y, 1.8f * shortText.y) << "two lines are about twice as tall";

    label.PixelsPerUnit = 50.0f;
    label.SetText("Trick");
    EXPECT_NEAR(label.RenderedSize().x, 2.0f * shortText.x, 1e-4);

    label.SetText("사탕 キャンディ");
    EXPECT_GT(label.RenderedSize().x, 0.0f);
}

} // namespace
