/*
 * Checks animation tracks and clips on their own, without a scene or an engine. Small tracks are
 * built by hand and sampled at chosen times, and the results are compared with hand-worked values,
 * with a plain reference search or with the standard library's fmod. Where two routes must give
 * the same float, the bits are compared, so even a last-digit difference fails. The closing test
 * plays a whole clip into a fake target that records what was written to which path.
 */
#include "engine/animation/AnimationClip.h"

#include "FakeAnimationTarget.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace engine::animation {
namespace {

// Keys stand at uneven times, the first after zero, so a time can fall before it. The values rise
// by 20 a second up to time 1 and then fall by 40 a second, which makes a blend over the wrong
// pair of keys give a visibly different number.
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

// Names and flags cannot be blended, so the earlier key holds until the next key's exact time:
// 0.19 still gives the first frame and 0.2 already the second. Active flags are kept as numbers in
// Values, 1 for on and 0 for off.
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
    // The loop counts on the properties being numbered from 0 without gaps and on Active being the
    // last one. A property added after Active would not be checked until this bound moves.
    for (int i = 0; i <= static_cast<int>(AnimationTrack::Property::Active); ++i) {
        const auto property = static_cast<AnimationTrack::Property>(i);
        EXPECT_EQ(AnimationTrack::ParseProperty(AnimationTrack::PropertyName(property)), property);
    }
    EXPECT_FALSE(AnimationTrack::ParseProperty("position.w").has_value());
}

TEST(AnimationTrack, ShortAndLongTracksFindTheSameKeys) {
    // Short tracks walk their keys, long ones search them: both must pick the last key at or
    // before the time, on keys, between them, outside them and for a NaN time.
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{2}, std::size_t{8}, std::size_t{9}, std::size_t{40}}) {
        AnimationTrack track;
        track.Mode = Mode::Step;
        for (std::size_t k = 0; k < count; ++k) {
            track.Times.push_back(0.25f * static_cast<float>(k) + 0.1f);
            // Each value is its key's own index, so the sampled number tells directly which key
            // was picked.
            track.Values.push_back(static_cast<float>(k));
        }
        const auto expected = [&](float time) {
            std::size_t last = 0;
            for (std::size_t k = 0; k < count; ++k) {
                // The comparison is negated on purpose: a NaN time is not less than any key, so it
                // passes every check and ends on the last key, index 39 of 40. A time before the
                // first key passes none and stays on index 0.
                if (!(time < track.Times[k])) {
                    last = k;
                }
            }
            return static_cast<float>(last);
        };
        std::vector<float> times = {-1.0f, 0.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()};
        for (const float key : track.Times) {
            // The closest floats on either side of a key catch a search that takes "at" for
            // "before": with the key at 0.35 the float just below must give index 0, the key
            // itself index 1.
            times.insert(times.end(), {std::nextafter(key, -1.0f), key, std::nextafter(key, 2e9f)});
        }
        for (const float time : times) {
            EXPECT_EQ(track.SampleFloat(time), expected(time)) << count << " keys, time " << time;
        }
    }
}

TEST(AnimationTrack, AKeyTriedFromAnyHintSamplesWhatTheTimeAlone) {
    // Animators look for the next sample's key first where the last one was: whatever that
    // hint (the right key, a neighbour, far off, past the end), the samples are the same bits
    // as SampleFloat's and SampleFrame's, on keys, between them, outside them and for NaN.
    for (const Mode mode : {Mode::Linear, Mode::Step}) {
        for (const std::size_t count :
             {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{12}}) {
            AnimationTrack track;
            track.Mode = mode;
            for (std::size_t k = 0; k < count; ++k) {
                track.Times.push_back(0.3f * static_cast<float>(k) + 0.05f);
                // Squares give -2.5, -1.5, 1.5, 6.5 and so on: the steps grow, so a blend that
                // starts from a neighbouring pair of keys does not land on the same line.
                track.Values.push_back(static_cast<float>(k * k) - 2.5f);
                track.Frames.push_back("frame" + std::to_string(k));
            }
            ASSERT_TRUE(track.HasIncreasingTimes());
            std::vector<float> times = {-1.0f, 0.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()};
            for (const float key : track.Times) {
                times.insert(times.end(), {std::nextafter(key, -1.0f), key,
                                           std::nextafter(key, 2e9f), key + 0.1f});
            }
            for (const float time : times) {
                // The hints run to count + 1, two places past the last valid index, because a key
                // remembered from a longer track may lie outside this one.
                for (std::size_t hint = 0; hint < count + 2; ++hint) {
                    const std::size_t key = track.KeyNear(time, hint);
                    // Comparing bits instead of floats lets a NaN sample equal itself and tells 0
                    // from -0.
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(track.SampleFloatAt(time, key)),
                              std::bit_cast<std::uint32_t>(track.SampleFloat(time)))
                        << count << " keys, time " << time << ", hint " << hint;
                    EXPECT_EQ(track.FrameAt(key), track.SampleFrame(time))
                        << count << " keys, time " << time << ", hint " << hint;
                }
            }
        }
    }
}

// Increasing means strictly increasing: two equal times already fail, while a track without keys
// passes because no pair breaks the rule. A NaN must fail too, although it is neither smaller nor
// larger than its neighbour.
TEST(AnimationTrack, TimesThatDoNotIncreaseAreToldApart) {
    AnimationTrack track;
    EXPECT_TRUE(track.HasIncreasingTimes()) << "no keys";
    track.Times = {0.0f, 0.5f, 1.0f};
    EXPECT_TRUE(track.HasIncreasingTimes());
    track.Times = {0.0f, 0.5f, 0.5f};
    EXPECT_FALSE(track.HasIncreasingTimes()) << "a repeated time";
    track.Times = {0.0f, 1.0f, 0.5f};
    EXPECT_FALSE(track.HasIncreasingTimes()) << "a time going back";
    track.Times = {0.0f, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_FALSE(track.HasIncreasingTimes()) << "a NaN time";
}

TEST(AnimationClip, WrapTimeIsFmodBitForBit) {
    // Two NaNs count as the same whatever their bits. Everything else must match bit for bit, so
    // the -0 that fmod gives for -0 may not come back as 0.
    const auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) ||
               std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    std::vector<float> lengths = {0.12f, 0.36f, 0.56f, 0.6f,  0.8f,        1.0f,  1.2f,
                                  2.0f,  0.1f,  1e-3f, 7.77f, 1.0f / 3.0f, 1e-40f};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> anyLength(1e-3f, 10.0f);
    for (int i = 0; i < 20; ++i) {
        lengths.push_back(anyLength(random));
    }
    std::uniform_real_distribution<float> anyTime(0.0f, 1e4f);
    for (const float length : lengths) {
        std::vector<float> times = {0.0f,
                                    -0.0f,
                                    -0.5f,
                                    1e-45f,
                                    std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(),
                                    length * 1048576.0f,
                                    length * 3e6f,
                                    3e38f};
        // Around whole cycles, where the cycle count is easiest to get wrong.
        for (float cycles = 1.0f; cycles < 5e6f; cycles *= 1.7f) {
            // The product is rounded to a float, so it can lie slightly off the true whole cycle.
            // The remainder then is either close to 0 or close to the full length, and a count
            // that is one off swaps the two.
            const float edge = std::round(cycles) * length;
            const float before = std::nextafter(edge, 0.0f);
            times.insert(times.end(), {before, edge, std::nextafter(edge, 1e30f)});
        }
        for (int i = 0; i < 3000; ++i) {
            times.push_back(anyTime(random));
        }
        // Time as an animator adds it up, frame by frame.
        float summed = 0.0f;
        for (int i = 0; i < 3000; ++i) {
            summed += 1.0f / 60.0f;
            times.push_back(summed);
        }
        // With the loop count carried from call to call, whatever the call before left there:
        // the times in the order above (mostly another loop) and, on their own, in order.
        double carried = 0.0;
        double ordered = 0.0;
        for (const float time : times) {
            ASSERT_TRUE(same(AnimationClip::WrapTime(time, length), std::fmod(time, length)))
                << "time " << time << " length " << length << ": "
                << AnimationClip::WrapTime(time, length) << " vs " << std::fmod(time, length);
            ASSERT_TRUE(
                same(AnimationClip::WrapTime(time, length, carried), std::fmod(time, length)))
                << "time " << time << " length " << length << " after a count of " << carried;
        }
        for (int i = 0; i < 3000; ++i) {
            // Reads back the last 3000 entries, which are the frame-by-frame sums. They have to
            // stay the last ones added to the list, or this would no longer run through the times
            // in rising order.
            const float time = times[times.size() - 3000 + i];
            ASSERT_TRUE(
                same(AnimationClip::WrapTime(time, length, ordered), std::fmod(time, length)))
                << "time " << time << " length " << length << " in order";
        }
        // A count kept from another clip's length.
        double other = 123.0;
        for (const float time : times) {
            // A fresh copy for each time, so every call starts from 123 loops instead of a count
            // left by the call before. For time 0 the right count is 0, far from that.
            double kept = other;
            ASSERT_TRUE(same(AnimationClip::WrapTime(time, length, kept), std::fmod(time, length)))
                << "time " << time << " length " << length << " after another clip";
        }
    }
    // A clip of no length has no remainder: the answer is NaN, as from fmod, and not a division
    // fault or 0.
    EXPECT_TRUE(std::isnan(AnimationClip::WrapTime(1.0f, 0.0f)));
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
    // Checked before the lookup below, since looking up a missing entry would create it as false
    // and hide a write that never came. The empty path stands for the object the clip is played
    // on.
    ASSERT_TRUE(target.Active.count(""));
    EXPECT_FALSE(target.Active[""]);
    // One write for each of the three tracks, so nothing is written twice or to an extra place.
    EXPECT_EQ(target.Writes, 3);
}

} // namespace
} // namespace engine::animation
