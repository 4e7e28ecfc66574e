// The controllers the game ships, loaded from the asset folder and driven as the game drives them.

#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/animation/AnimatorInstance.h"

#include "FakeAnimationTarget.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine::animation {
namespace {

using Property = AnimationTrack::Property;

// The name is relative to the animation folder of the assets. A load error fails the test but does
// not stop it.
std::shared_ptr<const AnimatorController> LoadAsset(const char* name) {
    const auto path = std::filesystem::path(CANDY_SOURCE_ASSETS) / "animation" / name;
    auto result = AnimatorControllerLoader::FromFile(path);
    EXPECT_TRUE(result.IsOk()) << result.Error;
    return result.Controller;
}

TEST(GameControllers, EveryShippedControllerLoads) {
    const auto folder = std::filesystem::path(CANDY_SOURCE_ASSETS) / "animation";
    int count = 0;
    // Looks at the folder itself, not its subfolders, and throws if the folder does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().string().ends_with(".controller.json")) {
            const auto result = AnimatorControllerLoader::FromFile(entry.path());
            EXPECT_TRUE(result.IsOk()) << result.Error;
            ++count;
        }
    }
    // Without a minimum, an empty folder or a changed file suffix would let the loop check nothing
    // and still pass.
    EXPECT_GE(count, 3);
}

TEST(GameControllers, CandyShrinksToNothingInItsFirstClipsLength) {
    const auto controller = LoadAsset("candy.controller.json");
    ASSERT_TRUE(controller);
    // Fatal, because the lines below index clip 0, whose place, name and length are all part of
    // the check.
    ASSERT_GE(controller->ClipCount(), 1u);
    EXPECT_EQ(controller->Clip(0)->Name, "Shrink");
    EXPECT_FLOAT_EQ(controller->ClipLength(0), 0.5f);

    testing::FakeAnimationTarget target;
    AnimatorInstance candy(controller);
    candy.SetTarget(&target);
    candy.Update(1.0f);
    EXPECT_FLOAT_EQ(target.FloatAt("", Property::ScaleX), 1.0f);
    candy.SetTrigger("Shrink");
    // This step only enters Shrink, whose time starts at zero. The next 0.25 seconds are therefore
    // exactly half of the 0.5 second clip, giving a scale of 0.5.
    candy.Update(0.016f);
    EXPECT_TRUE(candy.IsInState("Shrink"));
    candy.Update(0.25f);
    EXPECT_NEAR(target.FloatAt("", Property::ScaleY), 0.5f, 1e-4f);
    candy.Update(0.25f);
    // Runs well past the end: the scale must stay at 0 and the state must not change.
    candy.Update(1.0f);
    EXPECT_FLOAT_EQ(target.FloatAt("", Property::ScaleX), 0.0f);
    EXPECT_TRUE(candy.IsInState("Shrink"));
}

TEST(GameControllers, LoadingCoverFadesOutAndStaysClear) {
    testing::FakeAnimationTarget target;
    AnimatorInstance cover(LoadAsset("loading_cover.controller.json"));
    cover.SetTarget(&target);
    cover.Update(0.1f);
    EXPECT_FLOAT_EQ(target.FloatAt("", Property::ColorA), 1.0f);
    cover.SetTrigger("FadeOut");
    // Takes the transition only, so the 0.25 that follows is measured from the start of the fade.
    cover.Update(0.016f);
    cover.Update(0.25f);
    EXPECT_NEAR(target.FloatAt("", Property::ColorA), 0.5f, 1e-4f);
    cover.Update(0.3f);
    EXPECT_TRUE(cover.IsInState("Hidden"));
    // A long wait in Hidden must not bring the cover back.
    cover.Update(5.0f);
    EXPECT_FLOAT_EQ(target.FloatAt("", Property::ColorA), 0.0f);
}

TEST(GameControllers, CounterBumpRestartsOnEveryTrigger) {
    testing::FakeAnimationTarget target;
    AnimatorInstance counter(LoadAsset("candy_counter.controller.json"));
    counter.SetTarget(&target);
    counter.SetTrigger("Trigger");
    counter.Update(0.016f);
    counter.Update(0.08f);
    EXPECT_NEAR(target.FloatAt("", Property::ScaleX), 1.3f, 1e-4f);
    // Fired while the bump is still playing, so the state has to be entered again from itself.
    counter.SetTrigger("Trigger");
    // A zero step takes the transition without adding time, so a state time of exactly 0 shows the
    // restart.
    counter.Update(0.0f);
    EXPECT_FLOAT_EQ(counter.StateTime(), 0.0f);
    // Long enough to play the bump out; after one more short step the counter must be back in Idle
    // at its normal scale.
    counter.Update(0.3f);
    counter.Update(0.016f);
    EXPECT_TRUE(counter.IsInState("Idle"));
    EXPECT_FLOAT_EQ(target.FloatAt("", Property::ScaleX), 1.0f);
}

} // namespace
} // namespace engine::animation
