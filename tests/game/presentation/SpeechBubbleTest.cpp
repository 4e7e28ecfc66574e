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
        label->SetText(text);
        return label->RenderedSize();
    }

    SpeechBubble* bubble = nullptr;
    SpriteRenderer* background = nullptr;
    TextLabel* label = nullptr;
};

TEST_F(SpeechBubbleTest, TheBackgroundIsTheTextSizePlusPadding) {
    bubble->SetText("");
    EXPECT_EQ(background->Size.x, 0.6f) << "an empty text leaves exactly the padding";
    EXPECT_EQ(background->Size.y, 0.4f);

    const Vector2 shortSize = Measure("Trick");
    const Vector2 longSize = Measure("Trick AND Treat!!");
    const Vector2 twoLines = Measure("Trick\nAND Treat!!");

    bubble->SetText("Trick");
    const Vector2 shortBubble = background->Size;
    EXPECT_FLOAT_EQ(shortBubble.x, shortSize.x + 0.6f);
    EXPECT_FLOAT_EQ(shortBubble.y, shortSize.y + 0.4f);

    bubble->SetText("Trick AND Treat!!");
    EXPECT_EQ(label->Text(), "Trick AND Treat!!");
    EXPECT_FLOAT_EQ(background->Size.x - shortBubble.x, longSize.x - shortSize.x)
        << "a longer text widens the bubble by its extra width";
    EXPECT_FLOAT_EQ(background->Size.y, shortBubble.y);

    bubble->SetText("Trick\nAND Treat!!");
    EXPECT_FLOAT_EQ(background->Size.y, twoLines.y + 0.4f);
    EXPECT_GT(background->Size.y, shortBubble.y + 0.8f * shortSize.y) << "two lines, twice as tall";
}

TEST_F(SpeechBubbleTest, ShowingAndHidingTakesTheBackgroundAndTextTogether) {
    bubble->SetEnabled(false);
    EXPECT_FALSE(background->IsEnabled());
    EXPECT_FALSE(label->IsEnabled());

    bubble->SetText("Trick AND Treat!!", false);
    EXPECT_FALSE(background->IsEnabled()) << "resized but kept hidden";
    EXPECT_FALSE(label->IsEnabled());
    EXPECT_FLOAT_EQ(background->Size.x, Measure("Trick AND Treat!!").x + 0.6f);

    bubble->SetText("Trick AND Treat!!");
    EXPECT_TRUE(background->IsEnabled());
    EXPECT_TRUE(label->IsEnabled());
}

TEST_F(SpeechBubbleTest, ABubbleWithoutItsPartsIgnoresCalls) {
    SpeechBubble& bare = GetScene().CreateObject("Bare").AddComponent<SpeechBubble>();
    bare.SetText("Trick AND Treat!!");
    bare.SetEnabled(false);
    SUCCEED();
}

TEST_F(SpeechBubbleTest, TheShoutAnimationShowsTheBubbleBrieflyThenHidesIt) {
    Eng().AddSystem(std::make_unique<AnimationSystem>());
    RegisterAnimationComponents();
    GameObject* root = GetScene().Find("Bubble");
    Animator& animator = root->AddComponent<Animator>();
    auto [controller, error] =
        Assets::Load<animation::AnimatorController>("animation/speech_bubble.controller.json");
    ASSERT_TRUE(controller) << error;
    animator.SetController(controller);
    Step();
    EXPECT_EQ(root->GetTransform().LocalScale().x, 0.0f) << "hidden until the shout";

    bubble->SetText("Trick AND Treat!!");
    animator.SetTrigger("Shout");
    StepUntil(Now() + 0.6);
    EXPECT_FLOAT_EQ(root->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(root->GetTransform().LocalScale().y, 1.0f);
    StepUntil(Now() + 1.0);
    EXPECT_EQ(root->GetTransform().LocalScale().x, 0.0f) << "gone again after the shout";
    EXPECT_TRUE(animator.IsInState("Hidden"));
}

} // namespace
