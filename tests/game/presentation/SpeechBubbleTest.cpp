/*
 * Checks that a speech bubble sizes its background to its text and shows or hides both parts
 * together. SetUp builds a bubble with a background and a label as children, and Measure asks that
 * label for the size of a text so that no font measures are written into the tests. The last test
 * loads a scene of its own, in which an animation controls visibility through the colours' alpha.
 */
#include "PresentationFixture.h"

#include "engine/animation/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "game/presentation/SpeechBubble.h"

using namespace engine;
using game::SpeechBubble;

namespace {

class SpeechBubbleTest : public presentation_test::PresentationFixture {
protected:
    void SetUp() override {
        PresentationFixture::SetUp();
        // The "./" references are resolved from the bubble's own object, so each bubble finds its
        // own children.
        LoadSceneText(R"({"objects": [{"name": "Bubble", "components": [
            {"type": "SpeechBubble", "_spriteRenderer": {"ref": "./Background"},
             "_textLabel": {"ref": "./Text"}, "_padding": [0.6, 0.4]}],
          "children": [
            {"name": "Background", "components": [{"type": "SpriteRenderer", "DrawMode": 1}]},
            {"name": "Text", "components": [{"type": "TextLabel"}]}]}]})");
        GameObject* root = GetScene().Find("Bubble");
        bubble = root->GetComponent<SpeechBubble>();
        background = root->FindChild("Background")->GetComponent<SpriteRenderer>();
        label = root->FindChild("Text")->GetComponent<TextLabel>();
    }
    // The label's own measure of a text, in world units.
    Vector2 Measure(const std::string& text) {
        // This replaces the label's text, so measures are taken before the SetText under test, or
        // with the same text.
        label->SetText(text);
        return label->RenderedSize();
    }

    SpeechBubble* bubble = nullptr;
    SpriteRenderer* background = nullptr;
    TextLabel* label = nullptr;
};

TEST_F(SpeechBubbleTest, TheBackgroundIsTheTextSizePlusPadding) {
    bubble->SetText("");
    // Exact equality: an empty text must measure 0 in both directions, leaving 0 + 0.6 by 0 + 0.4.
    EXPECT_EQ(background->Size.x, 0.6f) << "an empty text leaves exactly the padding";
    EXPECT_EQ(background->Size.y, 0.4f);

    const Vector2 shortSize = Measure("Trick");
    const Vector2 longSize = Measure("Trick AND Treat!!");
    const Vector2 twoLines = Measure("Trick\nAND Treat!!");

    bubble->SetText("Trick");
    // A copy, because the next SetText changes the background's size.
    const Vector2 shortBubble = background->Size;
    EXPECT_FLOAT_EQ(shortBubble.x, shortSize.x + 0.6f);
    EXPECT_FLOAT_EQ(shortBubble.y, shortSize.y + 0.4f);

    bubble->SetText("Trick AND Treat!!");
    EXPECT_EQ(label->Text(), "Trick AND Treat!!");
    // The padding cancels out in the difference, so only the text's extra width is compared.
    EXPECT_FLOAT_EQ(background->Size.x - shortBubble.x, longSize.x - shortSize.x)
        << "a longer text widens the bubble by its extra width";
    EXPECT_FLOAT_EQ(background->Size.y, shortBubble.y);

    bubble->SetText("Trick\nAND Treat!!");
    EXPECT_FLOAT_EQ(background->Size.y, twoLines.y + 0.4f);
    // Line spacing need not equal the measured height of one line, so the second line only has to
    // add 0.8 of it.
    EXPECT_GT(background->Size.y, shortBubble.y + 0.8f * shortSize.y) << "two lines, twice as tall";
}

TEST_F(SpeechBubbleTest, ShowingAndHidingTakesTheBackgroundAndTextTogether) {
    bubble->SetEnabled(false);
    EXPECT_FALSE(background->IsEnabled());
    EXPECT_FALSE(label->IsEnabled());

    // The second argument keeps the bubble hidden while its size is still updated; without it, as
    // in the later call, SetText also shows both parts.
    bubble->SetText("Trick AND Treat!!", false);
    EXPECT_FALSE(background->IsEnabled()) << "resized but kept hidden";
    EXPECT_FALSE(label->IsEnabled());
    EXPECT_FLOAT_EQ(background->Size.x, Measure("Trick AND Treat!!").x + 0.6f);

    bubble->SetText("Trick AND Treat!!");
    EXPECT_TRUE(background->IsEnabled());
    EXPECT_TRUE(label->IsEnabled());
}

TEST_F(SpeechBubbleTest, ABubbleWithoutItsPartsIgnoresCalls) {
    // Neither part is set on this component. Coming through both calls without a crash is the
    // whole check.
    SpeechBubble& bare = GetScene().CreateObject("Bare").AddComponent<SpeechBubble>();
    bare.SetText("Trick AND Treat!!");
    bare.SetEnabled(false);
    SUCCEED();
}

TEST_F(SpeechBubbleTest, TheShoutAnimationShowsTheBubbleBrieflyThenHidesIt) {
    // The animation system and its components must be known before the scene below is loaded,
    // since that scene contains an Animator.
    Eng().AddSystem(std::make_unique<AnimationSystem>());
    RegisterAnimationComponents();
    // The player's bubble: the background and animator on the bubble, the text a child.
    LoadSceneText(R"({"objects": [{"name": "Shout", "components": [
        {"type": "SpriteRenderer", "DrawMode": 1},
        {"type": "SpeechBubble", "_spriteRenderer": {"ref": "."}, "_textLabel": {"ref": "./Text"}},
        {"type": "Animator", "Controller": "animation/speech_bubble.controller.json"}],
      "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]}]})");
    GameObject* root = GetScene().Find("Shout");
    auto* shoutBackground = root->GetComponent<SpriteRenderer>();
    auto* shoutText = root->FindChild("Text")->GetComponent<TextLabel>();
    // The first frame lets the animator apply its resting state, which sets both alphas to 0.
    Step();
    EXPECT_EQ(shoutBackground->Color.a, 0.0f) << "hidden until the shout";
    EXPECT_EQ(shoutText->Color.a, 0.0f);

    // SetText enables the parts, but the animation's alpha still decides whether they can be seen;
    // the trigger starts the shout.
    root->GetComponent<SpeechBubble>()->SetText("Trick AND Treat!!");
    root->GetComponent<Animator>()->SetTrigger("Shout");
    StepUntil(Now() + 0.5);
    EXPECT_FLOAT_EQ(shoutBackground->Color.a, 1.0f);
    EXPECT_FLOAT_EQ(shoutText->Color.a, 1.0f);
    // 1.5 s after the trigger in all, by which time both alphas must be back at 0 without another
    // call.
    StepUntil(Now() + 1.0);
    EXPECT_EQ(shoutBackground->Color.a, 0.0f) << "gone again after the shout";
    EXPECT_EQ(shoutText->Color.a, 0.0f);
}

} // namespace
