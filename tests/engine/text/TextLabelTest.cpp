/*
 * Checks that a TextLabel knows its size as soon as its text changes, while the image is made when
 * the label is appended to a DrawList. Measuring and drawing go through the shared TextRenderer,
 * whose cache and miss counters show which work was done. Those counters may already hold earlier
 * work, so the test compares them with values read beforehand.
 */
#include "support/EngineFixture.h"

#include "engine/render/DrawList.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/TextServices.h"

#include <memory>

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
    // The factor is below 2 because line spacing need not equal the height of a single line.
    EXPECT_GT(label.RenderedSize().y, 1.8f * shortText.y) << "two lines are about twice as tall";

    // World size is pixels divided by PixelsPerUnit, so a factor of 2 at 50 means the default is
    // 100.
    label.PixelsPerUnit = 50.0f;
    label.SetText("Trick");
    EXPECT_NEAR(label.RenderedSize().x, 2.0f * shortText.x, 1e-4);

    label.SetText("사탕 キャンディ");
    EXPECT_GT(label.RenderedSize().x, 0.0f);
}

// A label is only measured until it is drawn: the pixels drawn are those of the text it was
// measured for last, and an image drawn before for that text is taken again.
TEST_F(TextLabelTest, ALabelDrawsTheTextItWasLastMeasuredForAndOnlyWhenDrawn) {
    RecordingRenderDevice device;
    Eng().AddSystem(std::make_unique<RenderSystem>(device, [] {
        return ScreenRect{0, 0, 1920, 1080};
    }));
    TextRenderer& renderer = TextServices::Renderer();
    TextLabel& label = GetScene().CreateObject("label").AddComponent<TextLabel>();
    // Gives -1 unless exactly one item with a texture was appended, so the checks for a positive
    // width also catch a label that drew nothing.
    const auto drawnWidth = [&label] {
        DrawList list;
        label.AppendTo(list);
        return list.Items().size() == 1 && list.Items()[0].Tex ? list.Items()[0].Tex->Width() : -1;
    };

    label.SetText("Boo");
    const Vector2 shortSize = label.RenderedSize();
    // Both baselines are taken after "Boo" was measured, so they also serve as the mark for the
    // longer text.
    const size_t kept = renderer.CachedStrings();
    const size_t glyphs = renderer.Glyphs().Size();
    label.SetText("Boo and more boo");
    const Vector2 longSize = label.RenderedSize();
    EXPECT_GT(longSize.x, shortSize.x);
    EXPECT_EQ(renderer.CachedStrings(), kept) << "measured, not drawn";
    EXPECT_EQ(renderer.Glyphs().Size(), glyphs) << "no glyph drawn for a measure";

    const int longWidth = drawnWidth();
    EXPECT_GT(longWidth, 0);
    EXPECT_EQ(renderer.CachedStrings(), kept + 1) << "drawn once shown";
    EXPECT_EQ(label.RenderedSize().x, longSize.x);

    label.SetText("Boo");
    EXPECT_EQ(label.RenderedSize().x, shortSize.x);
    const int shortWidth = drawnWidth();
    EXPECT_GT(shortWidth, 0);
    EXPECT_LT(shortWidth, longWidth) << "the text measured last is the one drawn";

    label.SetText("Boo and more boo");
    // Read before measuring: a lookup that finds the kept image must leave the miss count alone.
    const size_t misses = renderer.StringMisses();
    EXPECT_EQ(label.RenderedSize().x, longSize.x) << "the kept image gives the same size";
    EXPECT_EQ(renderer.StringMisses(), misses) << "the image drawn before is found";
    EXPECT_EQ(drawnWidth(), longWidth);
    // Two images were added in all, one per text; drawing the longer text again added none.
    EXPECT_EQ(renderer.CachedStrings(), kept + 2);
}

} // namespace
