#include "engine/animation/AnimationClip.h"

#include "FakeAnimationTarget.h"

#include <gtest/gtest.h>

namespace engine::animation {
namespace {

AnimationTrack NumberTrack(AnimationTrack::Interpolation mode) {
    AnimationTrack track;
    track.Target = AnimationTrack::Property::PositionX;
    track.Mode = mode;
    track.Times = {0.5f, 1.0f, 2.0f};
    track.Values = {10.0f, 20.0f, -20.0f};
    return track;
}

struct SampleCase {
    AnimationTrack::Interpolation Mode;
    float Time;
    float Expected;
};

class TrackSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampling, GivesTheValueBetweenKeys) {
    const SampleCase& c = GetParam();
    EXPECT_NEAR(NumberTrack(c.Mode).SampleFloat(c.Time), c.Expected, 1e-5f) << "time " << c.Time;
}

using Mode = AnimationTrack::Interpolation;
INSTANTIATE_TEST_SUITE_P(
    StepAndLinear, TrackSampling,
    ::testing::Values(
        // Before the first key and after the last the end values hold.
        SampleCase{Mode::Linear, 0.0f, 10.0f}, SampleCase{Mode::Linear, 5.0f, -20.0f},
        SampleCase{Mode::Step, 0.0f, 10.0f}, SampleCase{Mode::Step, 5.0f, -20.0f},
        // Exactly on keys.
        SampleCase{Mode::Linear, 1.0f, 20.0f}, SampleCase{Mode::Step, 1.0f, 20.0f},
        SampleCase{Mode::Linear, 2.0f, -20.0f},
        // Between keys: linear blends, step holds the earlier key.
        SampleCase{Mode::Linear, 0.75f, 15.0f}, SampleCase{Mode::Linear, 1.25f, 10.0f},
        SampleCase{Mode::Step, 0.99f, 10.0f}, SampleCase{Mode::Step, 1.99f, 20.0f}));

TEST(AnimationTrack, DiscreteTracksStepThroughFramesAndActiveFlags) {
    AnimationTrack frames;
    frames.Target = AnimationTrack::Property::SpriteFrame;
    frames.Times = {0.0f, 0.2f};
    frames.Frames = {"walk_0", "walk_1"};
    EXPECT_EQ(frames.SampleFrame(0.19f), "walk_0");
    EXPECT_EQ(frames.SampleFrame(0.2f), "walk_1");

    AnimationTrack active;
    active.Target = AnimationTrack::Property::Active;
    active.Times = {0.0f, 1.0f};
    active.Values = {1.0f, 0.0f};
    EXPECT_TRUE(active.SampleActive(0.99f));
    EXPECT_FALSE(active.SampleActive(1.0f));
}

TEST(AnimationTrack, PropertyNamesRoundTrip) {
    for (int i = 0; i <= static_cast<int>(AnimationTrack::Property::Active); ++i) {
        const auto property = static_cast<AnimationTrack::Property>(i);
        EXPECT_EQ(AnimationTrack::ParseProperty(AnimationTrack::PropertyName(property)), property);
    }
    EXPECT_FALSE(AnimationTrack::ParseProperty("position.w").has_value());
}

TEST(AnimationClip, ApplyWritesEveryTrackToItsPath) {
    AnimationClip clip;
    clip.Tracks.push_back(NumberTrack(Mode::Linear));
    clip.Tracks.back().Path = "Body/Arm";
    AnimationTrack frame;
    frame.Path = "Sprite";
    frame.Target = AnimationTrack::Property::SpriteFrame;
    frame.Times = {0.0f};
    frame.Frames = {"idle"};
    clip.Tracks.push_back(frame);
    AnimationTrack active;
    active.Target = AnimationTrack::Property::Active;
    active.Times = {0.0f};
    active.Values = {0.0f};
    clip.Tracks.push_back(active);

    testing::FakeAnimationTarget target;
    clip.Apply(0.75f, target);
    EXPECT_FLOAT_EQ(target.FloatAt("Body/Arm", AnimationTrack::Property::PositionX), 15.0f);
    EXPECT_EQ(target.Frames["Sprite"], "idle");
    ASSERT_TRUE(target.Active.count(""));
    EXPECT_FALSE(target.Active[""]);
    EXPECT_EQ(target.Writes, 3);
}

} // namespace
} // namespace engine::animation
